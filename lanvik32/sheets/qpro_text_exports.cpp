// The notebook's text for the clipboard, the search, a text file and Find Next: each call loads
// the notebook, runs the text walker once and frees the image.
#include <string>

#include "common/preview_state_window.h"
#include "common/stored_file_writer.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/sheets/qpro_exports.h"
#include "lanvik32/sheets/qpro_reader.h"
#include "lanvik32/sheets/qpro_text.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "platform/base/file_operations.h"
#include "platform/base/temp_names.h"
#include "records/preview_state.h"

namespace lanvik32 {
namespace {

platform::HGLOBAL TextInMemory(const char* path, const QpWalkRequest& request) {
  QpNotebook notebook(path);
  if (notebook.Kind() == 0) return nullptr;
  SheetTextOutput output(notebook.Image().size());
  output.LimitTo(kMostSheetTextBytes);
  const QpWalkResult result = WalkQpText(notebook.Image(), request, [&output](std::string_view text) {
    return output.Append(text.data(), text.size());
  });
  return result == QpWalkResult::kDone ? output.TakeText() : nullptr;
}

QpWalkRequest PageRequest(const PreviewState& state) {
  QpWalkRequest request;
  request.scope = QpWalkRequest::kOnePage;
  request.pageIndex = state.SheetIndex;
  return request;
}

}  // namespace
}  // namespace lanvik32

using lanvik32::QpWalkRequest;
using lanvik32::QpWalkResult;

extern "C" platform::HGLOBAL GetQPFileText(const char* path) { return lanvik32::TextInMemory(path, QpWalkRequest{}); }

extern "C" platform::HGLOBAL GetQPSelectionText(platform::HWND window, const char* path) {
  const PreviewState* state = FindPreviewState(window);
  if (state == nullptr) return nullptr;
  QpWalkRequest request = lanvik32::PageRequest(*state);
  request.selectionKind = state->SelectionKind;
  request.column = state->SheetSelColumn;
  request.row = state->SheetSelRow;
  return lanvik32::TextInMemory(path, request);
}

extern "C" platform::HGLOBAL FindQPText(platform::HWND window, const char* path) {
  const PreviewState* state = FindPreviewState(window);
  return state != nullptr ? lanvik32::TextInMemory(path, lanvik32::PageRequest(*state)) : nullptr;
}

extern "C" int GetQPPosition(platform::HWND window, const char* path) {
  const PreviewState* state = FindPreviewState(window);
  if (state == nullptr) return 0;
  lanvik32::QpNotebook notebook(path);
  if (notebook.Kind() == 0) return 0;
  QpWalkRequest request = lanvik32::PageRequest(*state);
  request.column = state->SheetFindColumn;
  request.row = state->SheetFindRow;
  request.match = [window](const char* text, int column, int row) {
    return lanvik32::MatchSheetCell(window, text, column, row);
  };
  const QpWalkResult result = WalkQpText(notebook.Image(), request, [](std::string_view) { return true; });
  return result == QpWalkResult::kFound ? 1 : 0;
}

extern "C" int WriteQPTextFile(const char* path, const char* target) {
  ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  if (block == nullptr) return 0;
  std::string targetPath = target != nullptr ? target : "";
  const bool temporary = targetPath.empty();
  if (temporary && platform::GetTempFileName(platform::GetTempPath(), "tmp", 0, targetPath) == 0) return 0;
  const auto fail = [&] {
    if (temporary) platform::DeleteFile(targetPath);
    return 0;
  };
  if (targetPath.size() >= sizeof block->OutputFilePath) return fail();
  targetPath.copy(block->OutputFilePath, targetPath.size());
  block->OutputFilePath[targetPath.size()] = '\0';

  lanvik32::QpNotebook notebook(path);
  if (notebook.Kind() == 0) return fail();
  std::string text;
  const QpWalkResult result = WalkQpText(notebook.Image(), QpWalkRequest{}, [&text](std::string_view piece) {
    if (piece.size() > lanvik32::kMostSheetTextBytes - text.size()) return false;
    text += piece;
    return true;
  });
  // The whole text replaces the target at once, so a failed walk leaves no half-written file.
  return result == QpWalkResult::kDone && WriteStoredFile(targetPath, text) ? 1 : fail();
}
