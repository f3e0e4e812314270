/*
 * Loads a WPG picture into global memory and plays it onto the printer; PrintDrawingPages calls
 * back into the lambda here to draw, so the memory stays locked until it returns.
 */
#include "lanvik32/print/wpg_printing.h"

#include "lanvik32/documents/wpg_player.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/print/drawing_pages.h"
#include "lanvik32/print/picture_printing.h"
#include "platform/base/global_memory.h"
#include "platform/draw/coordinate_mapping.h"

namespace lanvik32 {

int PrintWPGFile(platform::HWND, std::string_view path) {
  platform::HGLOBAL file = nullptr;
  if (LoadWPGFile(path, &file) == 0) return 0;
  const std::string_view bytes(static_cast<const char*>(platform::GlobalLock(file)), platform::GlobalSize(file));
  int result = 1;
  if (const platform::HDC printer = CreateSelectedPrinterDC()) {
    ViewerSettingsBlock& block = *SettingsBlock();
    result = PrintDrawingPages(printer, path, DrawingPageRect(printer), block.PrintCopies, [&](const platform::RECT& page) {
      WpgScaling scaling;
      platform::RECT fitted{};
      // A picture that cannot be fitted draws nothing on its page.
      if (!FitWPGPicture(bytes, page, &scaling, &fitted)) return;
      platform::SetMapMode(printer, platform::MM_TEXT);
      block.WPGMetafileTarget = 0;
      // The flag is up only while PlayWPG runs.
      block.PrintJobActive = 1;
      PlayWPG(bytes, printer, scaling);
      block.PrintJobActive = 0;
    });
  }
  platform::GlobalUnlock(file);
  platform::GlobalFree(file);
  return result;
}

}  // namespace lanvik32

extern "C" int PrintWPGFile(platform::HWND owner, const char* path) {
  // A string_view must not be built from a null pointer, so null ends here with 0.
  return path != nullptr ? lanvik32::PrintWPGFile(owner, path) : 0;
}
