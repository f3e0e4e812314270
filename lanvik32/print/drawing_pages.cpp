/*
 * Works out, in printer pixels, the rectangle a drawing is fitted to, either from the margins in
 * the settings block or from the printable area the driver reports.
 */
#include "lanvik32/print/drawing_pages.h"

namespace lanvik32 {

namespace {

constexpr std::uint16_t kMarginsOption = 3703;

}  // namespace

platform::RECT DrawingPageRect(platform::HDC printer) {
  const ViewerSettingsBlock& block = *SettingsBlock();
  const int dpiX = platform::GetDeviceCaps(printer, platform::LOGPIXELSX);
  const int dpiY = platform::GetDeviceCaps(printer, platform::LOGPIXELSY);
  if (block.PrintImageOption == kMarginsOption) {
    // Margins are in inches, so 0.5 at 600 dots an inch gives 300 pixels. Right and bottom are
    // taken off the full sheet size.
    return platform::RECT{static_cast<int>(dpiX * block.PrintMarginLeft), static_cast<int>(dpiY * block.PrintMarginTop),
                          platform::GetDeviceCaps(printer, platform::PHYSICALWIDTH) -
                              static_cast<int>(dpiX * block.PrintMarginRight),
                          platform::GetDeviceCaps(printer, platform::PHYSICALHEIGHT) -
                              static_cast<int>(dpiY * block.PrintMarginBottom)};
  }
  // With an offset of 100 and a printable width of 4800 the right edge is 4900.
  const int left = platform::GetDeviceCaps(printer, platform::PHYSICALOFFSETX);
  const int top = platform::GetDeviceCaps(printer, platform::PHYSICALOFFSETY);
  return platform::RECT{left, top, left + platform::GetDeviceCaps(printer, platform::HORZRES),
                        top + platform::GetDeviceCaps(printer, platform::VERTRES)};
}

}  // namespace lanvik32
