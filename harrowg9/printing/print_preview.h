#pragma once
// The print preview of a printable view: the view is laid out for the default printer as the
// printout would be, and each page is drawn on a page-sized bitmap at the printer's resolution
// (a memory context with the printer's metrics) that is then scaled to the size shown. The
// window that shows it (gui/print_preview_dialog.h) moves through the pages one or two at a
// time and zooms; its Print command prints the view through the print dialog.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/printing/print_job.h"
#include "harrowg9/printing/view_printing.h"

namespace harrowg9 {

class PrintPreview {
 public:
  static constexpr int kMaxZoom = 2;

  PrintPreview();
  ~PrintPreview();
  PrintPreview(const PrintPreview&) = delete;
  PrintPreview& operator=(const PrintPreview&) = delete;

  // Begins printing the view on the default printer's page; false when there is no printer.
  bool Start(PrintableView& view);
  // Ends the view's printing; the preview shows nothing afterwards.
  void End();

  unsigned PageCount() const { return pageCount_; }
  // The first page shown.
  unsigned CurrentPage() const { return current_; }
  // 1, or 2 side by side (fewer when the view has only one page).
  unsigned PagesShown() const;
  bool TwoPages() const { return twoPages_; }
  bool CanGoNext() const { return CurrentPage() + PagesShown() - 1 < pageCount_; }
  bool CanGoPrevious() const { return CurrentPage() > 1; }
  void NextPage();
  void PreviousPage();
  void ToggleTwoPages();

  // "Page 3" or "Pages 3-4", from the print info's page description.
  std::string PageDescription() const;

  // 0 shows whole pages; each level up magnifies one page.
  int Zoom() const { return zoom_; }
  void ZoomIn();
  void ZoomOut();

  // The paper in printer pixels, and the printer's dots per inch.
  platform::SIZE PaperSize() const { return paper_; }
  int PrinterDpi() const { return dpi_; }

  // The whole sheet of the page on width x height pixels, rows top first, 0x00RRGGBB; empty for
  // a page the view does not have.
  std::vector<std::uint32_t> PagePixels(unsigned page, int width, int height);

  const GPrintInfo& Info() const { return *job_.m_pInfo; }

 private:
  void DrawPage(unsigned page);
  void ReleasePage();

  GPrintJob job_;
  PrintableView* view_ = nullptr;
  platform::HDC pageDC_ = nullptr;
  platform::HBITMAP pageBitmap_ = nullptr;
  platform::HGDIOBJ previousBitmap_ = nullptr;
  platform::SIZE printable_{};
  platform::POINT offset_{};
  platform::SIZE paper_{};
  int dpi_ = 0;
  unsigned pageCount_ = 0;
  unsigned current_ = 1;
  unsigned drawnPage_ = 0;
  bool twoPages_ = false;
  int zoom_ = 0;
};

// What the preview window answers when it closes.
enum class PrintPreviewEnd { Closed, Print };

// The window that shows a started preview until the user closes it (modal, main thread).
using PrintPreviewWindow = std::function<PrintPreviewEnd(platform::HWND owner, PrintPreview& preview)>;
void SetPrintPreviewWindow(PrintPreviewWindow window);

// Shows the view's print preview and, when the user asks, prints it. A preview that cannot
// start (no printer, or no window to show it in) says so in a box. False when it did not start.
bool RunPrintPreview(platform::HWND owner, PrintableView& view);

}  // namespace harrowg9
