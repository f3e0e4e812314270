/*
 * Turns a fit mode, the page and the picture size into a target rectangle by plain arithmetic,
 * without touching a device.
 */
#include "lanvik32/print/print_rect.h"

namespace lanvik32 {

platform::RECT ComputePrintImageRect(const PrinterPage& page, const PrintMarginsInches& margins, int mode, int width,
                                     int height, int scaleX, int scaleY) {
  const int px = page.pixelsPerInchX, py = page.pixelsPerInchY;
  // At 600 pixels an inch h is 300 and g is 400.
  const int h = px / 2, g = 2 * py / 3;
  switch (mode) {
    case kPrintBestFit:
      // An empty rectangle, which also keeps the divisions below from dividing by zero.
      if (width <= 0 || height <= 0) return {h, g, h, g};
      if (width < height)
        return {h, g, h + static_cast<int>(double(width) * px * (page.height - 2 * g) / (double(py) * height)),
                page.height - g};
      // The resolutions keep the proportions on printers with unequal axes. At 600 by 600, a page
      // 4800 wide and an 800 x 600 picture give a width of 4200 and a height of 3150.
      return {h, g, page.width - h,
              g + static_cast<int>(double(py) * (page.width - 2 * h) * height / (double(px) * width))};
    case kPrintStretch: return {h, g, page.width - h, page.height - g};
    case kPrintScale: return {h, g, h + width * scaleX, g + height * scaleY};
    default:
      return {static_cast<int>(px * margins.left), static_cast<int>(py * margins.top),
              page.width - static_cast<int>(px * margins.right), page.height - static_cast<int>(py * margins.bottom)};
  }
}

}  // namespace lanvik32
