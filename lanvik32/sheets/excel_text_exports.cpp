// The Excel family's text exports: the whole workbook's text, the selection's, the current
// worksheet's for Find, and the text written to a file.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/preview_state_window.h"
#include "common/stored_file_writer.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/sheets/excel_exports.h"
#include "lanvik32/sheets/excel_format.h"
#include "lanvik32/sheets/excel_reader.h"
#include "lanvik32/sheets/excel_text.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "platform/base/file_operations.h"
#include "platform/base/temp_names.h"

namespace lanvik32 {
namespace {

// Loads the workbook and notes its kind and size in the settings block; false when it is none
// the walker reads.
bool LoadForText(const char* path, std::string& image) {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr || path == nullptr) return false;
  const int kind = LoadWorkbookStream(path, image);
  block->SheetFileKind = static_cast<std::uint16_t>(kind);
  block->LoadedFileSize = static_cast<std::uint32_t>(image.size());
  return kind != kNotAWorkbook && kind != kBiff2Workbook;
}

ExcelWalkResult Walk(std::string_view image, ExcelWalkRequest request) {
  request.germanDates = UserLocaleWantsGermanDates();
  ViewerSettingsBlock& block = *SettingsBlock();
  ExcelWalkResult result = WalkExcelText(image, block.SheetFileKind, request);
  block.SheetFormatCount = static_cast<std::uint16_t>(std::min<std::size_t>(result.formatCount, UINT16_MAX));
  block.TextLineLength = static_cast<std::uint32_t>(std::min<std::size_t>(result.lineLength, UINT32_MAX));
  return result;
}

// The text in a new moveable block with its terminating NUL; null when there is none.
platform::HGLOBAL TextBlock(const ExcelWalkResult& result) {
  if (!result.completed || result.text.empty()) return nullptr;
  SheetTextOutput output(result.text.size() + 1);
  output.Append(result.text.data(), result.text.size());
  return output.TakeText();
}

platform::HGLOBAL OneSheetText(platform::HWND window, const char* path, bool selection) {
  const PreviewState* state = FindPreviewState(window);
  std::string image;
  if (state == nullptr || !LoadForText(path, image)) return nullptr;
  ExcelWalkRequest request;
  request.scope = ExcelWalkRequest::kOneSheet;
  request.sheet = state->SheetIndex;
  if (selection) {
    request.selectionKind = state->SelectionKind;
    request.column = state->SheetSelColumn;
    request.row = state->SheetSelRow;
  }
  return TextBlock(Walk(image, request));
}

}  // namespace
}  // namespace lanvik32

using namespace lanvik32;

extern "C" platform::HGLOBAL GetXLSFileText(const char* path) {
  std::string image;
  if (!LoadForText(path, image)) return nullptr;
  return TextBlock(Walk(image, ExcelWalkRequest{}));
}

extern "C" platform::HGLOBAL GetXLSSelectionText(platform::HWND window, const char* path) {
  return OneSheetText(window, path, true);
}

extern "C" platform::HGLOBAL FindXLSText(platform::HWND window, const char* path) {
  return OneSheetText(window, path, false);
}

extern "C" int GetXLSPosition(platform::HWND window, const char* path) {
  const PreviewState* state = FindPreviewState(window);
  std::string image;
  if (state == nullptr || !LoadForText(path, image)) return 0;
  ExcelWalkRequest request;
  request.scope = ExcelWalkRequest::kOneSheet;
  request.sheet = state->SheetIndex;
  request.column = state->SheetFindColumn;
  request.row = state->SheetFindRow < 0 ? 0 : state->SheetFindRow;
  request.matcher = [window](const std::string& text, int column, int row) {
    return MatchSheetCell(window, text.c_str(), column, row);
  };
  return Walk(image, request).found ? 1 : 0;
}

extern "C" int WriteXLSTextFile(const char* path, const char* target) {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr || block->PrintJobActive) return 0;
  std::string image;
  if (!LoadForText(path, image)) return 0;
  std::string output;
  if (target != nullptr && *target != '\0') {
    output = target;
  } else if (platform::GetTempFileName(platform::GetTempPath(), "tmp", 0, output) == 0) {
    return 0;
  }
  // A name the block cannot hold whole would leave the caller looking at another file.
  if (output.size() >= sizeof block->OutputFilePath) return 0;
  output.copy(block->OutputFilePath, output.size());
  block->OutputFilePath[output.size()] = '\0';
  const ExcelWalkResult result = Walk(image, ExcelWalkRequest{});
  if (!result.completed) return 0;
  // The file is replaced whole, so a failed write keeps what was there.
  return WriteStoredFile(output, result.text) ? 1 : 0;
}
