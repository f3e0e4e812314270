/*
 * Prints metafiles, and whatever else loading one may yield. PrintMetafile loads the file and then
 * goes by what the load left behind: a metafile, a picture in WorkDib, or the path of a text in
 * OutputFilePath. PrintFilterMetafile plays a drawing obtained from the add-on filter and deletes
 * it afterwards, whether or not a printer was found.
 */
#include "lanvik32/print/metafile_printing.h"

#include <algorithm>
#include <string>

#include "lanvik32/image/library_state.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/image/picture_loading.h"
#include "lanvik32/print/drawing_pages.h"
#include "lanvik32/print/picture_printing.h"
#include "lanvik32/print/text_printing.h"
#include "platform/base/file_operations.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/printing.h"
#include "platform/draw/recording.h"

namespace lanvik32 {

namespace {

// The metafile printers print one copy when none is asked for.
int Copies() { return std::max<int>(1, SettingsBlock()->PrintCopies); }

// Stored as four edges, not as a corner and a size.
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
  // WorkDib and OutputFilePath are read below as results of this load, so a leftover from an
  // earlier file would be printed in its place.
  ReleaseWorkImage();
  block.OutputFilePath[0] = '\0';
  LoadMetafile(path);
  int result = 1;
  if (LoadedMetafile().loaded) {
    const platform::HDC printer = CreateSelectedPrinterDC();
    if (printer != nullptr) {
      result = PrintDrawingPages(printer, path, DrawingPageRect(printer), Copies(), [&](const platform::RECT& page) {
        SetBounds(page);
        PlayLoadedMetafile(printer, kPlayOnPrinter);
      });
    }
  } else if (block.WorkDib != nullptr) {
    result = PrintWorkImage(path) == 0 ? 0 : 1;
    ReleaseWorkImage();
  } else if (block.OutputFilePath[0] != '\0') {
    // The copy names the file for both printing and deletion, whatever happens to the block's
    // field meanwhile. The file is removed even when printing failed.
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
    result = PrintDrawingPages(printer, path, DrawingPageRect(printer), Copies(), [&](const platform::RECT& page) {
      // Playing a metafile can change the context's state; restoring it lets each copy start
      // alike. The viewport origin puts the drawing's zero point at the page's corner.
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
