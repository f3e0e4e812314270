/*
 * Prints a drawing by handing the shared copies loop a callback that stores the page rectangle in
 * the settings block and then renders the file onto the printer.
 */
#include "lanvik32/print/cgm_printing.h"

#include "lanvik32/documents/cgm_player.h"
#include "lanvik32/print/drawing_pages.h"

namespace lanvik32 {

int PrintCGMFile(platform::HWND, std::string_view path) {
  const platform::HDC printer = CreateSelectedPrinterDC();
  if (printer == nullptr) return 1;
  ViewerSettingsBlock& block = *SettingsBlock();
  return PrintDrawingPages(printer, path, DrawingPageRect(printer), block.PrintCopies, [&](const platform::RECT& page) {
    // The block takes a size, not far edges: a page from 100 to 2500 gives a width of 2400.
    block.PreviewAreaLeft = page.left;
    block.PreviewAreaTop = page.top;
    block.PreviewAreaWidth = page.right - page.left;
    block.PreviewAreaHeight = page.bottom - page.top;
    RenderCGM(printer, path, false);
  });
}

}  // namespace lanvik32
