#include "lanvik32/print/drawing_pages.h"

#include <algorithm>
#include <string>

#include "lanvik32/image/library_state.h"
#include "lanvik32/print/picture_printing.h"
#include "platform/draw/device_context.h"
#include "platform/draw/printing.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kGraphicsText = 80;
constexpr std::uint16_t kMarginsOption = 3703;

}  // namespace

platform::RECT DrawingPageRect(platform::HDC printer) {
  const ViewerSettingsBlock& block = *SettingsBlock();
  const int dpiX = platform::GetDeviceCaps(printer, platform::LOGPIXELSX);
  const int dpiY = platform::GetDeviceCaps(printer, platform::LOGPIXELSY);
  if (block.PrintImageOption == kMarginsOption) {
    return platform::RECT{static_cast<int>(dpiX * block.PrintMarginLeft), static_cast<int>(dpiY * block.PrintMarginTop),
                          platform::GetDeviceCaps(printer, platform::PHYSICALWIDTH) -
                              static_cast<int>(dpiX * block.PrintMarginRight),
                          platform::GetDeviceCaps(printer, platform::PHYSICALHEIGHT) -
                              static_cast<int>(dpiY * block.PrintMarginBottom)};
  }
  const int left = platform::GetDeviceCaps(printer, platform::PHYSICALOFFSETX);
  const int top = platform::GetDeviceCaps(printer, platform::PHYSICALOFFSETY);
  return platform::RECT{left, top, left + platform::GetDeviceCaps(printer, platform::HORZRES),
                        top + platform::GetDeviceCaps(printer, platform::VERTRES)};
}

int PrintDrawingPages(platform::HDC printer, std::string_view path, const std::function<void(const platform::RECT&)>& play) {
  const platform::RECT page = DrawingPageRect(printer);
  const std::string title = PrintJobTitle(path, kGraphicsText);
  const ViewerSettingsBlock& block = *SettingsBlock();
  int result = 0;
  {
    PrintJobWindow window(printer, title);
    const int copies = std::max<int>(1, block.PrintCopies);
    for (int copy = 0; copy < copies && result == 0; ++copy) {
      platform::DOCINFO info;
      info.lpszDocName = title.c_str();
      if (platform::StartDoc(printer, &info) <= 0) {
        result = 1;
        break;
      }
      if (platform::StartPage(printer) <= 0) {
        platform::AbortDoc(printer);
        result = 1;
        break;
      }
      play(page);
      if (platform::EndPage(printer) <= 0 || window.Cancelled() || platform::EndDoc(printer) <= 0) {
        platform::AbortDoc(printer);
        result = 1;
      }
    }
  }
  platform::DeleteDC(printer);
  return result;
}

}  // namespace lanvik32
