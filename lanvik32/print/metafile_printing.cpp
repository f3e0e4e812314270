#include "lanvik32/print/metafile_printing.h"

#include <algorithm>
#include <string>

#include "lanvik32/image/library_state.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/image/picture_loading.h"
#include "lanvik32/print/picture_printing.h"
#include "lanvik32/print/text_printing.h"
#include "platform/base/file_operations.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/printing.h"
#include "platform/draw/recording.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kGraphicsText = 80;
constexpr std::uint16_t kMarginsOption = 3703;

platform::RECT PageRect(platform::HDC printer) {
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

// PrintCopies documents of one page each, drawn by `play` over the page rectangle. 0 printed;
// 1 when a document or page could not start or end, or the user cancelled (the document is
// aborted).
template <typename Play>
int PrintPages(platform::HDC printer, std::string_view path, const platform::RECT& page, Play play) {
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

void SetBounds(const platform::RECT& rect) {
  std::int32_t* bounds = SettingsBlock()->MetafileBounds;
  bounds[0] = rect.left;
  bounds[1] = rect.top;
  bounds[2] = rect.right;
  bounds[3] = rect.bottom;
}

}  // namespace

int PrintMetafile(std::string_view path) {
  ViewerSettingsBlock& block = *SettingsBlock();
  ReleaseWorkImage();
  block.OutputFilePath[0] = '\0';
  LoadMetafile(path);
  int result = 1;
  if (LoadedMetafile().loaded) {
    const platform::HDC printer = CreateSelectedPrinterDC();
    if (printer != nullptr) {
      result = PrintPages(printer, path, PageRect(printer), [&](const platform::RECT& page) {
        SetBounds(page);
        PlayLoadedMetafile(printer, kPlayOnPrinter);
      });
    }
  } else if (block.WorkDib != nullptr) {
    result = PrintWorkImage(path) == 0 ? 0 : 1;
    ReleaseWorkImage();
  } else if (block.OutputFilePath[0] != '\0') {
    const std::string text(block.OutputFilePath);
    result = PrintImageOrText(1, text);
    platform::DeleteFile(text);
    block.OutputFilePath[0] = '\0';
  }
  ReleaseMetafile();
  return result;
}

int PrintFilterMetafile(std::string_view path) {
  const platform::HMETAFILE drawing = GetWmfFromFilter(path);
  if (drawing == nullptr) return 1;
  const platform::HDC printer = CreateSelectedPrinterDC();
  int result = 1;
  if (printer != nullptr) {
    result = PrintPages(printer, path, PageRect(printer), [&](const platform::RECT& page) {
      const int level = platform::SaveDC(printer);
      platform::SetMapMode(printer, platform::MM_TEXT);
      platform::SetViewportOrgEx(printer, page.left, page.top, nullptr);
      platform::PlayMetaFile(printer, drawing);
      platform::RestoreDC(printer, level);
    });
  }
  platform::DeleteMetaFile(drawing);
  return result;
}

}  // namespace lanvik32
