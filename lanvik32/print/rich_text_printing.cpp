/*
 * Prints rich text from an edit control or a file, and documents by way of an extracted text file.
 * PrintRichTextFile checks the file, loads it into a temporary control and passes that to
 * PrintRichEdit. There the runs are laid out and paginated once for the printer's context, and the
 * same pages are sent again for each copy. PrintDocumentText instead hands the extracted file to
 * PrintTextDraft and deletes it afterwards.
 */
#include "lanvik32/print/rich_text_printing.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "lanvik32/documents/document_extraction.h"
#include "lanvik32/documents/rtf_reader.h"
#include "lanvik32/documents/text_views.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/print/picture_printing.h"
#include "lanvik32/print/rich_text_pages.h"
#include "lanvik32/print/text_file_checks.h"
#include "lanvik32/print/text_printing.h"
#include "platform/base/file_operations.h"
#include "platform/base/files.h"
#include "platform/draw/device_context.h"
#include "platform/draw/printing.h"
#include "platform/kernel/rich_edit_window.h"
#include "platform/kernel/window_messages.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kDraftText = 21;
constexpr platform::UINT kPageText = 22;  // "Page: %d"
constexpr platform::UINT kOpenFailedText = 485;
constexpr platform::UINT kBinaryText = 496;
constexpr int kPageWidthInches = 7;
constexpr int kPageHeightInches = 9;

// One copy's pages; false when a page could not start or end or the user cancelled.
bool PrintRichTextPages(platform::HDC printer, PrintJobWindow& window, const RichTextLayout& layout,
                        const std::vector<std::size_t>& pages) {
  for (std::size_t page = 0; page < pages.size(); ++page) {
    if (page > 0) {
      char status[64];
      // The loaded string serves as the format and must hold exactly one %d; page numbers shown
      // start at 2, as the first page sets no status.
      std::snprintf(status, sizeof status, LoadViewerString(kPageText), static_cast<int>(page + 1));
      window.ShowStatus(status);
    }
    if (platform::StartPage(printer) <= 0) return false;
    DrawRichTextPage(printer, layout, pages, page, {0, 0});
    // Cancel is looked at after each page, so it also fails the copy when it arrives during the
    // last one.
    if (platform::EndPage(printer) <= 0 || window.Cancelled()) return false;
  }
  return true;
}

}  // namespace

int PrintRichEdit(platform::HWND edit, std::string_view path) {
  std::vector<platform::RichTextRun> runs;
  platform::CHARFORMAT defaults;
  platform::SendMessage(edit, platform::EM_GETRICHTEXT, 0, reinterpret_cast<platform::LPARAM>(&runs));
  platform::SendMessage(edit, platform::EM_GETCHARFORMAT, platform::SCF_DEFAULT,
                        reinterpret_cast<platform::LPARAM>(&defaults));
  const platform::HDC printer = CreateSelectedPrinterDC();
  if (printer == nullptr) return 1;
  // The text is laid out on 7 x 9 inches at the printable area's corner.
  const RichTextLayout layout = LayOutRichText(
      printer, std::move(runs), defaults, kPageWidthInches * platform::GetDeviceCaps(printer, platform::LOGPIXELSX));
  const std::vector<std::size_t> pages =
      PaginateRichText(layout, kPageHeightInches * platform::GetDeviceCaps(printer, platform::LOGPIXELSY));
  const std::string title = PrintJobTitle(path, kDraftText);
  int result = 0;
  {
    // The inner block ends the window before DeleteDC, while the context it was opened on still
    // exists.
    PrintJobWindow window(printer, title);
    // A count of zero or less still prints one copy. The first failure ends the loop, so later
    // copies are not started.
    const int copies = std::max<int>(1, SettingsBlock()->PrintCopies);
    for (int copy = 0; copy < copies && result == 0; ++copy) {
      platform::DOCINFO info;
      info.lpszDocName = title.c_str();
      if (platform::StartDoc(printer, &info) <= 0) {
        result = 1;
      } else if (!PrintRichTextPages(printer, window, layout, pages) || platform::EndDoc(printer) <= 0) {
        // Reached only after StartDoc succeeded, so there is a document to abort. After a failed
        // page or a cancel, EndDoc is skipped.
        platform::AbortDoc(printer);
        result = 1;
      }
    }
  }
  platform::DeleteDC(printer);
  return result;
}

int PrintRichTextFile(platform::HWND owner, std::string_view path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) {
    ShowViewerError(kOpenFailedText);
    return 1;
  }
  // A file without the rich text header shows as its text; binary bytes are no text.
  if (!ReadRtf(bytes).valid && LooksBinary(path)) {
    ShowViewerError(kBinaryText);
    return 1;
  }
  const platform::HWND edit = CreateRichEditChild(owner);
  if (edit == 0) return 1;
  // The loader takes a C string, and a string_view need not end in a zero byte.
  const std::string file(path);
  const int result = StreamRtfFileIntoEdit(file.c_str(), edit) != 0 ? PrintRichEdit(edit, path) : 1;
  // The control exists for this job only and is destroyed whether or not loading or printing
  // succeeded.
  platform::DestroyRichEditWindow(edit);
  return result;
}

bool PrintDocumentText(std::string_view path, int& result) {
  ViewerSettingsBlock& block = *SettingsBlock();
  block.CurrentFilePath[0] = '\0';
  std::string source(path);
  // On false, `result` is left as it was, so the caller may read it only after true.
  if (ExtractDocumentToTextFile(source.data(), nullptr) == 0) return false;
  // The extracted file's name is read from the block and copied, so the deletion below does not
  // depend on what the field holds after printing.
  const std::string made = block.CurrentFilePath;
  result = PrintTextDraft(made);
  platform::DeleteFile(made);
  return true;
}

}  // namespace lanvik32
