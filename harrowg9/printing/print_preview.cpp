/*
 * Shows a view's pages on screen by letting it print into a memory bitmap as large as the
 * printer's printable area. Start takes the default printer's metrics through a GPrintJob, builds
 * the bitmap and begins the view's printing; PagePixels then draws the page asked for and scales
 * it onto an image of the whole sheet. One bitmap serves all pages, and drawnPage_ remembers which
 * it holds. End must close the view's printing before the view is printed for real, the order
 * RunPrintPreview keeps.
 */
#include "harrowg9/printing/print_preview.h"

#include <algorithm>
#include <mutex>

#include "common/resource_strings.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/printing.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kPreviewFailedText = 61705;
// The same string id as in print_job.cpp; the two must change together.
constexpr platform::UINT kPageDescription = 61508;

std::mutex& WindowLock() {
  static std::mutex lock;
  return lock;
}

PrintPreviewWindow& InstalledWindow() {
  static PrintPreviewWindow window;
  return window;
}

// A 32-bit bitmap, rows top first, whose pixels lie at *bits.
platform::HBITMAP NewPixels(platform::HDC dc, int width, int height, void** bits) {
  platform::BITMAPINFO info{};
  info.bmiHeader.biWidth = width;
  // The negative height is what makes the bitmap top-down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biBitCount = 32;
  return platform::CreateDIBSection(dc, &info, platform::DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

PrintPreview::PrintPreview() = default;

PrintPreview::~PrintPreview() { End(); }

bool PrintPreview::Start(PrintableView& view) {
  // Closes an earlier preview while its print info still exists, as the next line replaces it.
  End();
  job_.m_pInfo = std::make_unique<GPrintInfo>();
  job_.GetPrinterDefaults();
  job_.m_hPrinterDC = job_.CreatePrinterDC();
  if (job_.m_hPrinterDC == nullptr) return false;
  job_.PrepareDC();
  job_.ComputePageRect();
  const platform::HDC printer = job_.m_hPrinterDC;
  printable_ = {platform::GetDeviceCaps(printer, platform::HORZRES), platform::GetDeviceCaps(printer, platform::VERTRES)};
  offset_ = {platform::GetDeviceCaps(printer, platform::PHYSICALOFFSETX),
             platform::GetDeviceCaps(printer, platform::PHYSICALOFFSETY)};
  paper_ = {platform::GetDeviceCaps(printer, platform::PHYSICALWIDTH),
            platform::GetDeviceCaps(printer, platform::PHYSICALHEIGHT)};
  dpi_ = platform::GetDeviceCaps(printer, platform::LOGPIXELSX);
  // Besides refusing unusable metrics, this guarantees a paper size above zero, by which
  // PagePixels divides.
  if (printable_.cx <= 0 || printable_.cy <= 0 || paper_.cx < printable_.cx || paper_.cy < printable_.cy) return false;

  // The view draws on the printer's page as it would on paper: same size, same resolution.
  pageDC_ = platform::CreateCompatibleDC(printer);
  void* bits = nullptr;
  pageBitmap_ = NewPixels(pageDC_, printable_.cx, printable_.cy, &bits);
  if (pageDC_ == nullptr || pageBitmap_ == nullptr) {
    ReleasePage();
    return false;
  }
  previousBitmap_ = platform::SelectObject(pageDC_, pageBitmap_);
  platform::SetMapMode(pageDC_, platform::MM_TEXT);

  // Set once the page bitmap is ready, so that End calls EndPrinting just for a view that got as
  // far as BeginPrinting.
  view_ = &view;
  GPrintInfo& info = *job_.m_pInfo;
  view.BeginPrinting(pageDC_, info);
  // A view that reports 0 pages still gets one, which keeps current_ = 1 valid.
  pageCount_ = std::max(1u, view.PageCount(pageDC_, info));
  current_ = 1;
  twoPages_ = false;
  zoom_ = 0;
  info.m_nNumPreviewPages = PagesShown();
  info.m_strPageDesc = LoadResString(kPageDescription);
  return true;
}

// Can be called repeatedly, since EndPrinting depends on view_. The view still needs pageDC_
// there, so the page is released last. A page count of 0 then makes PagePixels and PageDescription
// return nothing.
void PrintPreview::End() {
  if (view_ != nullptr) view_->EndPrinting(pageDC_, *job_.m_pInfo);
  view_ = nullptr;
  pageCount_ = 0;
  ReleasePage();
}

// GDI does not delete a bitmap that is selected into a context, so the previous one is put back
// first. Page numbers start at 1, so drawnPage_ = 0 means nothing is drawn.
void PrintPreview::ReleasePage() {
  if (pageDC_ != nullptr) {
    if (previousBitmap_ != nullptr) platform::SelectObject(pageDC_, previousBitmap_);
    platform::DeleteDC(pageDC_);
  }
  if (pageBitmap_ != nullptr) platform::DeleteObject(pageBitmap_);
  pageDC_ = nullptr;
  pageBitmap_ = nullptr;
  previousBitmap_ = nullptr;
  drawnPage_ = 0;
}

unsigned PrintPreview::PagesShown() const { return twoPages_ && zoom_ == 0 && pageCount_ > 1 ? 2 : 1; }

// Moves by one page even with two shown: pages 3-4 become 4-5. With 5 pages it stops there, the
// last page on the right.
void PrintPreview::NextPage() {
  if (CanGoNext()) ++current_;
}

void PrintPreview::PreviousPage() {
  if (CanGoPrevious()) --current_;
}

void PrintPreview::ToggleTwoPages() {
  // On page 5 of 5, switching to two pages steps back to show 4 and 5. PagesShown gives 2 only
  // with more than one page, so current_ stays at least 1.
  twoPages_ = !twoPages_;
  // Two pages side by side end at the last page.
  if (PagesShown() == 2 && current_ == pageCount_) --current_;
  if (job_.m_pInfo) job_.m_pInfo->m_nNumPreviewPages = PagesShown();
}

std::string PrintPreview::PageDescription() const {
  if (pageCount_ == 0) return "";
  // One page's form on the first line, two pages' on the second.
  const std::string& forms = job_.m_pInfo->m_strPageDesc;
  const std::size_t feed = forms.find('\n');
  if (PagesShown() == 1) return FormatText(forms.substr(0, feed), current_);
  // For the text "A\nB\nC" the first feed is at 1 and the next at 3, so one character, "B", is
  // taken. With no second feed the length becomes huge and substr takes the rest.
  const std::string two = feed == std::string::npos ? "" : forms.substr(feed + 1, forms.find('\n', feed + 1) - feed - 1);
  return FormatText(two, current_, current_ + 1);
}

// Any level above 0 shows a single page, so the info's page count is refreshed with the zoom.
void PrintPreview::ZoomIn() {
  zoom_ = std::min(zoom_ + 1, kMaxZoom);
  if (job_.m_pInfo) job_.m_pInfo->m_nNumPreviewPages = PagesShown();
}

void PrintPreview::ZoomOut() {
  zoom_ = std::max(zoom_ - 1, 0);
  if (job_.m_pInfo) job_.m_pInfo->m_nNumPreviewPages = PagesShown();
}

// Needs a started preview; PagePixels checks that. Asking for the page already held costs nothing,
// but two pages shown in turn are redrawn each time.
void PrintPreview::DrawPage(unsigned page) {
  if (drawnPage_ == page) return;
  GPrintInfo& info = *job_.m_pInfo;
  platform::PatBlt(pageDC_, 0, 0, printable_.cx, printable_.cy, platform::WHITENESS);
  // Each page starts from the state printing began with, as a new printer page does.
  const int saved = platform::SaveDC(pageDC_);
  info.m_nCurPage = page;
  view_->PreparePage(pageDC_, info);
  view_->PrintPage(pageDC_, info);
  platform::RestoreDC(pageDC_, saved);
  drawnPage_ = page;
}

std::vector<std::uint32_t> PrintPreview::PagePixels(unsigned page, int width, int height) {
  if (view_ == nullptr || page < 1 || page > pageCount_ || width <= 0 || height <= 0) return {};
  DrawPage(page);
  const platform::HDC sheetDC = platform::CreateCompatibleDC(pageDC_);
  void* bits = nullptr;
  const platform::HBITMAP sheet = NewPixels(sheetDC, width, height, &bits);
  std::vector<std::uint32_t> pixels;
  if (sheet != nullptr) {
    const platform::HGDIOBJ previous = platform::SelectObject(sheetDC, sheet);
    platform::PatBlt(sheetDC, 0, 0, width, height, platform::WHITENESS);
    platform::SetStretchBltMode(sheetDC, platform::HALFTONE);
    // Maps printer pixels to sheet pixels, rounding down. With paper 5100 wide and a sheet 510
    // wide, an offset of 75 lands at 7 and a printable width of 4950 becomes 495. The minimum of 1
    // below keeps very small sheets from getting an empty target.
    const auto scaleX = [&](long v) { return static_cast<int>(v * width / paper_.cx); };
    const auto scaleY = [&](long v) { return static_cast<int>(v * height / paper_.cy); };
    platform::StretchBlt(sheetDC, scaleX(offset_.x), scaleY(offset_.y), std::max(1, scaleX(printable_.cx)),
                         std::max(1, scaleY(printable_.cy)), pageDC_, 0, 0, printable_.cx, printable_.cy,
                         platform::SRCCOPY);
    const auto* rows = static_cast<const std::uint32_t*>(bits);
    // Rows of 32-bit pixels have no padding, so the image is one run. It is copied now because the
    // memory goes with the bitmap.
    pixels.assign(rows, rows + static_cast<std::size_t>(width) * height);
    // GDI gives the top byte no dependable value, so it is cleared.
    for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    platform::SelectObject(sheetDC, previous);
    platform::DeleteObject(sheet);
  }
  platform::DeleteDC(sheetDC);
  return pixels;
}

void SetPrintPreviewWindow(PrintPreviewWindow window) {
  std::lock_guard guard(WindowLock());
  InstalledWindow() = std::move(window);
}

bool RunPrintPreview(platform::HWND owner, PrintableView& view) {
  PrintPreviewWindow window;
  {
    std::lock_guard guard(WindowLock());
    // Copied so that the lock is not held while the modal window runs; SetPrintPreviewWindow would
    // otherwise block until it closed.
    window = InstalledWindow();
  }
  PrintPreview preview;
  if (!window || !preview.Start(view)) {
    platform::MessageBox(owner, LoadResString(kPreviewFailedText), LoadResString(kApplicationTitle),
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
  }
  const PrintPreviewEnd end = window(owner, preview);
  preview.End();
  // The result of printing does not change the return value: true means the preview was shown.
  if (end == PrintPreviewEnd::Print) PrintView(view);
  return true;
}

}  // namespace harrowg9
