// The 1-2-3 previewer's text and find services, by C name.
#include <string>

#include "common/preview_state_window.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/sheets/lotus_exports.h"
#include "lanvik32/sheets/lotus_text.h"
#include "platform/base/files.h"
#include "platform/base/temp_names.h"

namespace {

using lanvik32::SheetFileImage;
using lanvik32::SheetTextOutput;
using lanvik32::SheetTextRequest;

// Shared by the services that return text in memory. The limit is set before the walk, whose grids
// take their room from this output. A walk result of -1, a password-protected file, gives null
// just as a failed one does.
platform::HGLOBAL TextInMemory(const char* path, const SheetTextRequest& request) {
  SheetFileImage image;
  if (lanvik32::LoadSheetFile(path, image) == 0) return nullptr;
  SheetTextOutput output(image.bytes.size());
  output.LimitTo(lanvik32::kMostSheetTextBytes);
  if (lanvik32::WalkSheetText(image, request, &output) != 1) return nullptr;
  return output.TakeText();
}

}  // namespace

extern "C" platform::HGLOBAL Get123FileText(const char* path) { return TextInMemory(path, {}); }

// The walk is narrowed to the sheet on show and, by the selection kind, to one cell, column or row
// of it. A window without preview state gives null.
extern "C" platform::HGLOBAL Get123SelectionText(platform::HWND window, const char* path) {
  const PreviewState* state = FindPreviewState(window);
  if (state == nullptr) return nullptr;
  SheetTextRequest request;
  request.scope = lanvik32::kTextOneSheet;
  request.sheet = state->SheetIndex;
  request.selectionKind = state->SelectionKind;
  request.column = state->SheetSelColumn;
  request.row = state->SheetSelRow;
  return TextInMemory(path, request);
}

// No matching happens here: with findWindow left at 0, the current sheet's whole text is returned.
// Get123Position is the one that tests cells.
extern "C" platform::HGLOBAL Find123Text(platform::HWND window, const char* path) {
  const PreviewState* state = FindPreviewState(window);
  if (state == nullptr) return nullptr;
  SheetTextRequest request;
  request.scope = lanvik32::kTextOneSheet;
  request.sheet = state->SheetIndex;
  return TextInMemory(path, request);
}

extern "C" int Get123Position(platform::HWND window, const char* path) {
  const PreviewState* state = FindPreviewState(window);
  if (state == nullptr) return 0;
  SheetFileImage image;
  if (lanvik32::LoadSheetFile(path, image) == 0) return 0;
  SheetTextRequest request;
  request.findWindow = window;
  request.scope = lanvik32::kTextOneSheet;
  request.sheet = state->SheetIndex;
  request.column = state->SheetFindColumn;
  // With a row of -1 every cell would pass the walk's filter whatever its column; as row 0, the
  // start column still counts in the first row.
  request.row = state->SheetFindRow < 0 ? 0 : state->SheetFindRow;
  return lanvik32::WalkSheetText(image, request, nullptr) == 1 ? 1 : 0;
}

extern "C" int Write123TextFile(const char* path, const char* target) {
  ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  if (block == nullptr || block->PrintJobActive != 0) return 0;
  SheetFileImage image;
  if (lanvik32::LoadSheetFile(path, image) == 0) return 0;
  std::string output = target != nullptr ? target : "";
  if (output.empty() && platform::GetTempFileName(platform::GetTempPath(), "tmp", 0, output) == 0) return 0;
  // An equal length is refused too, as the terminating NUL needs the last byte. The path goes into
  // the block before the file is created, so it stays there even when creation fails.
  if (output.size() >= sizeof block->OutputFilePath) return 0;
  output.copy(block->OutputFilePath, output.size());
  block->OutputFilePath[output.size()] = '\0';
  const platform::FileHandle file = platform::CreateFile(output, platform::GENERIC_WRITE, 0, platform::CREATE_ALWAYS, 0);
  if (file == platform::INVALID_FILE_HANDLE) return 0;
  SheetTextOutput text(file);
  const int result = lanvik32::WalkSheetText(image, {}, &text);
  platform::CloseHandle(file);
  return result == 1 && !text.Failed() ? 1 : 0;
}
