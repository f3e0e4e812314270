/*
 * Chooses a printing path from the block's type code and, on the draft path, sets a file's lines
 * on pages in the printer's own font. MyPrintFile first sends drawings, rich text and sheets to
 * their own printers; what remains is loaded as a picture, and only when no work picture results
 * is it printed as document text or plain text. The settings and the work picture live in the
 * shared settings block, so CurrentTypeCode must be set before the call.
 */
#include "lanvik32/print/text_printing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lanvik32/image/drawing_services.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/picture_loading.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/print/cgm_printing.h"
#include "lanvik32/print/layout_text_printing.h"
#include "lanvik32/print/metafile_printing.h"
#include "lanvik32/print/picture_printing.h"
#include "lanvik32/print/print_rect.h"
#include "lanvik32/print/rich_text_printing.h"
#include "lanvik32/print/sheet_page_header.h"
#include "lanvik32/documents/sheet_services.h"
#include "lanvik32/print/text_file_checks.h"
#include "lanvik32/print/wpg_printing.h"
#include "platform/base/files.h"
#include "platform/draw/device_context.h"
#include "platform/draw/printing.h"
#include "platform/draw/text_output.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kDraftText = 21;
constexpr platform::UINT kPageText = 22;  // "Page: %d"
constexpr platform::UINT kBinaryText = 496;
constexpr int kMostCharactersPerLine = 256;

constexpr std::uint16_t kRichTextCode = 306;

bool IsDocumentCode(std::uint16_t code) { return code >= 301 && code <= 557; }

void SetPath(char* field, std::size_t size, std::string_view path) {
  // One byte is kept for the closing zero, so a longer path is cut. `size` must be at least 1,
  // because size - 1 would wrap at 0.
  const std::size_t length = std::min(path.size(), size - 1);
  std::memcpy(field, path.data(), length);
  field[length] = '\0';
}

// The printed lines of the text: lines of at most `width` characters, the line feed that ends
// one dropped (a carriage return before it too).
std::vector<std::string> DraftLines(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t feed = text.find('\n', at);
    const std::size_t end = feed == std::string::npos ? text.size() : feed;
    // With width 3, "abcde\r\nf" gives "abc", then "de" without its carriage return, then "f".
    // `width` must be at least 1, or `at` would stand still on a line with text and the loop would
    // not end.
    std::string line = text.substr(at, std::min(end - at, width));
    at += line.size();
    if (at == end) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Only a finished line steps over its feed; after a cut, `at` stays inside the line and the
      // next round takes the rest.
      at = end + 1;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

int PrintTextDraft(std::string_view path) {
  std::string text;
  if (!platform::ReadWholeFile(path, text)) return 1;
  const platform::HDC printer = CreateSelectedPrinterDC();
  if (printer == nullptr) return 1;
  const ViewerSettingsBlock& block = *SettingsBlock();
  platform::TEXTMETRIC metrics;
  platform::GetTextMetrics(printer, &metrics);
  const PrinterPage page{platform::GetDeviceCaps(printer, platform::LOGPIXELSX),
                         platform::GetDeviceCaps(printer, platform::LOGPIXELSY),
                         platform::GetDeviceCaps(printer, platform::HORZRES),
                         platform::GetDeviceCaps(printer, platform::VERTRES)};
  const platform::RECT rect = ComputePrintImageRect(page, {}, kPrintStretch, 0, 0, 0, 0);
  // A rectangle 4800 wide and an average character of 50 give 96, and DraftLines then cuts at 95.
  // The lower bound of 1 prevents a division by zero.
  const int charactersPerLine =
      std::min<int>(kMostCharactersPerLine, (rect.right - rect.left) / std::max<LONG>(1, metrics.tmAveCharWidth));
  const int lineHeight = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
  const int linesPerPage = (rect.bottom - rect.top) / lineHeight;
  const std::vector<std::string> lines = DraftLines(text, static_cast<std::size_t>(std::max(1, charactersPerLine - 1)));
  const std::string title = PrintJobTitle(path, kDraftText);

  int result = 0;
  {
    // The window lives in this inner block so that it is gone before DeleteDC frees the printer it
    // was given.
    PrintJobWindow window(printer, title);
    const int copies = std::max<int>(1, block.PrintCopies);
    for (int copy = 0; copy < copies && result == 0; ++copy) {
      platform::DOCINFO info;
      info.lpszDocName = title.c_str();
      if (platform::StartDoc(printer, &info) <= 0 || platform::StartPage(printer) <= 0) {
        platform::AbortDoc(printer);
        result = 1;
        break;
      }
      // An empty file has no lines but still gets this one started page in each copy.
      int row = 0, pageNumber = 1;
      if (block.PrintHeader) DrawSheetPageHeader(printer, pageNumber);
      for (std::size_t i = 0; i < lines.size() && result == 0; ++i) {
        if (row > linesPerPage) {
          // Cancel is looked at between pages and before EndDoc, so a page under way is finished
          // first.
          if (platform::EndPage(printer) <= 0 || window.Cancelled() || platform::StartPage(printer) <= 0) {
            result = 1;
            break;
          }
          char status[64];
          std::snprintf(status, sizeof status, LoadViewerString(kPageText), ++pageNumber);
          window.ShowStatus(status);
          if (block.PrintHeader) DrawSheetPageHeader(printer, pageNumber);
          row = 0;
        }
        platform::TextOut(printer, rect.left, rect.top + row * lineHeight, lines[i].c_str(),
                          static_cast<int>(lines[i].size()));
        ++row;
      }
      // A copy that went well moves on with `continue`. The rest, including a break out of the
      // line loop with result 1, falls through to AbortDoc, so no document is left open.
      if (result == 0 && platform::EndPage(printer) > 0 && !window.Cancelled() && platform::EndDoc(printer) > 0) continue;
      platform::AbortDoc(printer);
      result = 1;
    }
  }
  platform::DeleteDC(printer);
  return result;
}

int PrintImageOrText(int mode, std::string_view path) {
  if (mode == 1) return SettingsBlock()->DraftOutput ? PrintTextDraft(path) : PrintTextFile(path);
  return PrintWorkImage(path);
}

int MyPrintFile(std::string_view path) {
  ViewerSettingsBlock& block = *SettingsBlock();
  const std::uint16_t code = block.CurrentTypeCode;
  if (code == 20 || code == 21 || (code >= 80 && code <= 99)) {
    const int result = code <= 21 ? PrintMetafile(path) : PrintFilterMetafile(path);
    ReleaseWorkImage();
    return result;
  }
  if (code == kCgmType || code == kWpgType) {
    const int result = code == kCgmType ? PrintCGMFile(block.OwnerWindow, path) : PrintWPGFile(block.OwnerWindow, path);
    ReleaseWorkImage();
    return result;
  }
  if (block.CurrentTypeCode == kRichTextCode) return PrintRichTextFile(block.OwnerWindow, path);
  // A sheet type without a print function falls through to the general path. The path is copied
  // because a string_view need not end in a zero, which `c_str` supplies.
  if (const SheetServices* sheet = FindSheetServices(block.CurrentTypeCode); sheet != nullptr && sheet->print != nullptr) {
    const std::string file(path);
    return sheet->print(block.OwnerWindow, file.c_str());
  }
  CreateImageFromFile(path);
  int result = 0;
  // The load is judged by what it left in the block. The type code below is read from the block
  // again, so a change made while loading counts.
  if (block.WorkDib != nullptr || block.WorkBitmap != nullptr) {
    result = PrintImageOrText(0, path);
  } else if (IsDocumentCode(block.CurrentTypeCode) && PrintDocumentText(path, result)) {
    // Printed as the document's text.
  } else {
    SetPath(block.OutputFilePath, sizeof block.OutputFilePath, path);
    SetPath(block.CurrentFilePath, sizeof block.CurrentFilePath, path);
    if (LooksBinary(path)) {
      ShowViewerError(kBinaryText);
      result = 1;
    } else {
      result = PrintImageOrText(1, path);
    }
  }
  ReleaseWorkImage();
  return result;
}

}  // namespace lanvik32
