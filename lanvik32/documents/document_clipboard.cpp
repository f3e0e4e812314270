// The clipboard's rows for rich text, documents and sheets: their text, through a temporary text
// file that is removed again, or as the sheet's family lays it out; every other file or preview
// goes the picture-or-text way of the image engine.
#include <string>

#include "lanvik32/documents/document_extraction.h"
#include "lanvik32/documents/sheet_services.h"
#include "lanvik32/documents/temporary_text_file.h"
#include "lanvik32/documents/text_views.h"
#include "lanvik32/image/clipboard_copy.h"
#include "common/preview_state_window.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/picture_loading.h"
#include "lanvik32/image/preview_clipboard.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/file_operations.h"
#include "platform/kernel/rich_edit_window.h"

namespace lanvik32 {

namespace {

constexpr int kRichText = 306;
constexpr int kFirstDocumentCode = 301;
constexpr int kLastDocumentCode = 557;
constexpr int kFirstSheetCode = 400;
constexpr int kLastSheetCode = 499;

int CopyRichText(const ViewerSettingsBlock& block, const std::string& path) {
  const platform::HWND edit = CreateRichEditChild(block.OwnerWindow);
  if (edit == 0) return 0;
  int result = 0;
  const TemporaryTextFile text;
  if (!text.Path().empty() && StreamRtfFileIntoEdit(path.c_str(), edit) != 0 &&
      StreamEditToTextFile(text.Path().c_str(), edit) != 0) {
    result = CopyTextFileToClipboard(text.Path());
  }
  platform::DestroyRichEditWindow(edit);
  return result;
}

// The document's text when it has any: true with the copy's result.
bool CopyDocumentText(ViewerSettingsBlock& block, const std::string& path, int& result) {
  block.CurrentFilePath[0] = '\0';
  std::string source = path;
  if (ExtractDocumentToTextFile(source.data(), nullptr) == 0) return false;
  const std::string made = block.CurrentFilePath;
  result = CopyTextFileToClipboard(made);
  platform::DeleteFile(made);
  return true;
}

}  // namespace

}  // namespace lanvik32

extern "C" int MyClipFile(const char* path) {
  const std::string file = path != nullptr ? path : "";
  ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  if (block == nullptr) return 0;
  const int type = block->CurrentTypeCode;
  if (type == lanvik32::kRichText) return lanvik32::CopyRichText(*block, file);
  if (type >= lanvik32::kFirstSheetCode && type <= lanvik32::kLastSheetCode) {
    // A sheet's text as its family lays it out; a code without a family puts nothing.
    const lanvik32::SheetServices* sheet = lanvik32::FindSheetServices(static_cast<std::uint16_t>(type));
    return sheet != nullptr && sheet->fileText != nullptr ? lanvik32::PutSheetTextOnClipboard(sheet->fileText(path)) : 0;
  }
  if (type >= lanvik32::kFirstDocumentCode && type <= lanvik32::kLastDocumentCode) {
    int result = 0;
    if (lanvik32::CopyDocumentText(*block, file, result)) return result;
  }
  return lanvik32::MyClipFile(file);
}

extern "C" int MyPreviewClip(platform::HWND window) {
  const PreviewState* state = FindPreviewState(window);
  if (state == nullptr || state->MciPositionTimer != 0 || state->TypeCode < lanvik32::kFirstSheetCode ||
      state->TypeCode > lanvik32::kLastSheetCode)
    return lanvik32::MyPreviewClip(window);
  // The selected cells' text; a sheet code without a family puts nothing.
  lanvik32::ReleaseWorkImage();
  const lanvik32::SheetServices* sheet = lanvik32::FindSheetServices(state->TypeCode);
  const int result = sheet != nullptr && sheet->selectionText != nullptr
                         ? lanvik32::PutSheetTextOnClipboard(sheet->selectionText(window, state->PreviewPath))
                         : 0;
  lanvik32::ReleaseWorkImage();
  return result;
}
