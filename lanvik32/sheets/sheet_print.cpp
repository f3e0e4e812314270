// The sheet families' print run, its pages, and the printed page header and footer.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/preview_state_window.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/print/picture_printing.h"
#include "lanvik32/print/print_rect.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "lanvik32/sheets/sheet_print_header.h"
#include "platform/base/locale.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/printing.h"
#include "platform/draw/text_output.h"
#include "platform/kernel/window_long.h"

namespace lanvik32 {

namespace {

// Prints a sheet file through a family's callbacks, one print document per copy, and draws the
// header and footer bands of its pages. RunSheetPrint prepares the printer, the job window and a
// scratch record, then calls PrintCopy until the copies are done or one fails. The family's
// painter drives the pages by calling BeginSheetPrintPage and EndSheetPrintPage. These calls share
// one file-level run state with PrintCopy, so that state serves one run at a time.
constexpr platform::UINT kTextJobName = 58;  // "Text", for a temporary file's job

// The run in progress: its job window, its page counter and whether a page is open.
struct PrintRunState {
  // Not owned: it points at a local of RunSheetPrint and is null outside a run.
  PrintJobWindow* job = nullptr;
  int page = 1;
  bool pageOpen = false;
  // Kept until the next copy starts, so a page failure still fails the copy when the painter
  // ignores it and returns 1.
  bool pageFailed = false;
};
PrintRunState run;

std::string_view AfterLastSeparator(std::string_view path, std::string_view separators) {
  // Any one of the separators ends the search: with ":\\" both "C:\\data\\a.xls" and "C:a.xls"
  // give "a.xls". The result is a view into the caller's text.
  const std::size_t at = path.find_last_of(separators);
  return at == std::string_view::npos ? path : path.substr(at + 1);
}

// The band of a header or footer, from half an inch inside the printable area's left edge to
// half an inch inside its right edge.
platform::RECT Band(platform::HDC dc, int top, int bottom) {
  const int left = platform::GetDeviceCaps(dc, platform::LOGPIXELSX) / 2;
  // At 600 pixels per inch and a width of 4800, the band runs from 300 to 4500.
  const int right = left + platform::GetDeviceCaps(dc, platform::HORZRES) - platform::GetDeviceCaps(dc, platform::LOGPIXELSX);
  return {left, top, right, bottom};
}

void DrawBandText(platform::HDC dc, platform::RECT band, const std::string& text, platform::UINT alignment) {
  // DT_VCENTER takes effect only together with DT_SINGLELINE.
  platform::DrawText(dc, text.c_str(), -1, &band, alignment | platform::DT_VCENTER | platform::DT_SINGLELINE);
}

void DrawRule(platform::HDC dc, const platform::RECT& band, int y) {
  const platform::HGDIOBJ oldPen = platform::SelectObject(dc, platform::GetStockObject(platform::BLACK_PEN));
  platform::MoveToEx(dc, band.left, y, nullptr);
  platform::LineTo(dc, band.right, y);
  platform::SelectObject(dc, oldPen);
}

std::string PageText(int page) { return "Page: " + std::to_string(page); }

platform::RECT PrintableRectangle(platform::HDC printer) {
  PrinterPage page;
  page.pixelsPerInchX = platform::GetDeviceCaps(printer, platform::LOGPIXELSX);
  page.pixelsPerInchY = platform::GetDeviceCaps(printer, platform::LOGPIXELSY);
  page.width = platform::GetDeviceCaps(printer, platform::HORZRES);
  page.height = platform::GetDeviceCaps(printer, platform::VERTRES);
  return ComputePrintImageRect(page, PrintMarginsInches{}, kPrintStretch, page.width, page.height, 1, 1);
}

// One copy: a document, the pages the painter asks for, no page left open.
bool PrintCopy(platform::HDC printer, const std::string& title, PreviewState& scratch, const SheetPrintFamily& family) {
  platform::DOCINFO info;
  info.lpszDocName = title.c_str();
  if (platform::StartDoc(printer, &info) <= 0) return false;
  // The run state outlives a copy, so it is reset here; otherwise the second copy would go on
  // counting from the first one's last page.
  run.page = 1;
  run.pageOpen = false;
  run.pageFailed = false;
  family.prepare(scratch);
  const int painted = family.paint(scratch, printer);
  const bool cancelled = SettingsBlock()->PrintUserAbort != 0;
  // Cancelling is looked at only once the painter has returned, and it fails the copy even if
  // painting succeeded. AbortDoc drops the document, so the open page is just forgotten, not
  // ended.
  if (painted == 0 || cancelled || run.pageFailed) {
    platform::AbortDoc(printer);
    run.pageOpen = false;
    return false;
  }
  // A painter may return with its last page still open; it has to be ended before EndDoc.
  if (run.pageOpen && !EndSheetPrintPage(printer)) {
    platform::AbortDoc(printer);
    return false;
  }
  return platform::EndDoc(printer) > 0;
}

}  // namespace

void DrawSheetPageHeader(platform::HDC dc, int page) {
  const ViewerSettingsBlock& block = *SettingsBlock();
  // At 600 pixels per inch the band spans 150 to 300: a quarter inch high, ending half an inch
  // down.
  const int bottom = platform::GetDeviceCaps(dc, platform::LOGPIXELSY) / 2;
  const platform::RECT band = Band(dc, bottom - platform::GetDeviceCaps(dc, platform::LOGPIXELSY) / 4, bottom);
  const platform::COLORREF oldColor = platform::SetTextColor(dc, platform::RGB(0, 0, 0));
  char date[100] = {};
  platform::GetDateFormat(platform::LOCALE_USER_DEFAULT, platform::DATE_SHORTDATE | platform::LOCALE_NOUSEROVERRIDE,
                          nullptr, nullptr, date, sizeof date);
  // strnlen keeps the read inside the array even when the path fills it without a NUL.
  const std::string_view path(block.OutputFilePath, strnlen(block.OutputFilePath, sizeof block.OutputFilePath));
  DrawBandText(dc, band, std::string("Date: ") + date, platform::DT_LEFT);
  DrawBandText(dc, band, "File name: " + std::string(AfterLastSeparator(path, "\\")), platform::DT_CENTER);
  DrawBandText(dc, band, PageText(page), platform::DT_RIGHT);
  DrawRule(dc, band, band.bottom);
  platform::SetTextColor(dc, oldColor);
}

void DrawSheetPageFooter(platform::HDC dc, const char* text, int page) {
  // With 6600 rows at 600 pixels per inch the band spans 6300 to 6450, leaving a quarter inch free
  // below it.
  const int top = platform::GetDeviceCaps(dc, platform::VERTRES) - platform::GetDeviceCaps(dc, platform::LOGPIXELSY) / 2;
  const platform::RECT band = Band(dc, top, top + platform::GetDeviceCaps(dc, platform::LOGPIXELSY) / 4);
  const platform::COLORREF oldColor = platform::SetTextColor(dc, platform::RGB(0, 0, 0));
  DrawBandText(dc, band, text != nullptr ? text : "", platform::DT_LEFT);
  DrawBandText(dc, band, PageText(page), platform::DT_RIGHT);
  DrawRule(dc, band, band.top);
  platform::SetTextColor(dc, oldColor);
}

int SheetPrintPage() { return run.page; }

bool SheetPrintPageOpen() { return run.pageOpen; }

bool BeginSheetPrintPage(platform::HDC printer) {
  // Repeated calls are harmless, so a painter can ask before each piece it draws without tracking
  // whether a page is open.
  if (run.pageOpen) return true;
  if (platform::StartPage(printer) <= 0) {
    run.pageFailed = true;
    return false;
  }
  run.pageOpen = true;
  if (run.job != nullptr) run.job->ShowStatus(PageText(run.page));
  return true;
}

bool EndSheetPrintPage(platform::HDC printer) {
  if (!run.pageOpen) return true;
  // The page counts as closed and the counter moves on before EndPage reports, so a failed page is
  // not ended a second time.
  run.pageOpen = false;
  ++run.page;
  if (platform::EndPage(printer) <= 0) {
    run.pageFailed = true;
    return false;
  }
  return true;
}

int RunSheetPrint(platform::HWND owner, const char* path, const SheetPrintFamily& family) {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr || path == nullptr) return 1;
  const platform::HDC printer = CreateSelectedPrinterDC();
  if (printer == nullptr) return 1;
  const platform::RECT printable = PrintableRectangle(printer);
  const std::string title = PrintJobTitle(AfterLastSeparator(path, ":\\"), kTextJobName);
  // Stays 1 unless the file loads and the printer's character width can be read, so the early
  // outcomes need no code of their own.
  int result = 1;
  {
    PrintJobWindow job(printer, title);
    run.job = &job;
    if (family.load(path) == kSheetLoaded) {
      PreviewState scratch{};
      // The owner's own record comes back after the run, never the scratch one.
      const platform::LONG_PTR ownRecord = platform::GetWindowLongPtr(owner, platform::GWLP_USERDATA);
      // From here on, code that looks up the owner's record finds the scratch one, laid out for
      // the printer page instead of the preview pane.
      platform::SetWindowLongPtr(owner, platform::GWLP_USERDATA, reinterpret_cast<platform::LONG_PTR>(&scratch));
      // A default only: prepare runs later, for each copy, and may set the family's own units.
      scratch.SheetRowUnitsPerInch = kTwipsPerInch;
      scratch.PaneLeft = printable.left;
      scratch.PaneTop = printable.top;
      scratch.PaneWidth = printable.right - printable.left;
      scratch.PaneHeight = printable.bottom - printable.top;
      scratch.ZoomFactorX = scratch.ZoomFactorY = 1.0f;
      scratch.ZoomStep = 1;
      // PrintSheetNumber counts from 1: 3 gives index 2, and 0 is held at index 0. Printing all
      // sheets starts from the first.
      scratch.SheetIndex = block->PrintAllSheets != 0 ? 0 : std::max<int>(0, static_cast<int>(block->PrintSheetNumber) - 1);
      const std::uint32_t screenPixelsPerInch = block->ScreenPixelsPerInchY;
      // Row heights are scaled by this setting, so it must hold the printer's resolution while
      // painting; the screen's value was saved just above and returns after the copies.
      block->ScreenPixelsPerInchY = static_cast<std::uint32_t>(platform::GetDeviceCaps(printer, platform::LOGPIXELSY));
      block->SheetCharWidth = static_cast<std::uint32_t>(GetFontCharWidth(printer, 0));
      if (block->SheetCharWidth != 0) {
        result = 0;
        // A count of zero or less still prints one copy.
        const int copies = std::max<int>(1, block->PrintCopies);
        for (int copy = 0; copy < copies && result == 0; ++copy) {
          if (!PrintCopy(printer, title, scratch, family)) result = 1;
        }
      }
      block->ScreenPixelsPerInchY = screenPixelsPerInch;
      // The copies share one scratch record, so its edge tables are freed once, after the last
      // copy and before the record goes out of scope.
      FreeSheetEdges(scratch);
      platform::SetWindowLongPtr(owner, platform::GWLP_USERDATA, ownRecord);
    }
    // Called whatever load returned, so a family's unload must cope with a file that was refused
    // or not loaded.
    family.unload();
    // Cleared while the job window still exists; it is destroyed at the end of this block, before
    // the printer DC it was given is deleted.
    run.job = nullptr;
  }
  platform::DeleteDC(printer);
  return result;
}

}  // namespace lanvik32
