#pragma once
// Drawings printed one page a document: the page rectangle a drawing is fitted to and the copies
// loop under the "PRINTING" window.
#include <string_view>

#include "lanvik32/image/library_state.h"
#include "lanvik32/print/picture_printing.h"
#include "platform/draw/device_context.h"
#include "platform/draw/printing.h"

namespace lanvik32 {

inline constexpr platform::UINT kGraphicsText = 80;

// Within the block's margins when PrintImageOption asks for them (3703), else the printable area
// of the paper, in printer pixels.
platform::RECT DrawingPageRect(platform::HDC printer);

// `copies` documents of one page each, drawn by `play` over the page rectangle; the printer
// context is deleted afterwards. 0 printed (also for no copies); 1 when a document or page could
// not start or end, or the user cancelled (the document is aborted).
template <typename Play>
int PrintDrawingPages(platform::HDC printer, std::string_view path, const platform::RECT& page, int copies, Play play) {
  const std::string title = PrintJobTitle(path, kGraphicsText);
  int result = 0;
  {
    PrintJobWindow window(printer, title);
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
