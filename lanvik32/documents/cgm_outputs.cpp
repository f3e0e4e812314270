// Where a metafile drawing goes: the preview window, a screen bitmap, a recording for the
// clipboard and conversion, or a stored Windows metafile.
#include <string>

#include "lanvik32/documents/cgm_player.h"
#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/metafile_clipboard.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/image/preview_area.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/recording.h"
#include "platform/draw/window_dc.h"

namespace lanvik32 {

namespace {

// The file recorded at the screen's size, with the interpreter's result.
platform::HMETAFILE Record(std::string_view path, int& result) {
  // Gives back the recording even when the interpreter failed partway. The caller owns the handle
  // and has to delete it or hand it on.
  UseScreenAsPreviewArea();
  const platform::HDC recorder = platform::CreateMetaFile(nullptr);
  if (recorder == nullptr) {
    // Callers that pass the result straight on report failure here without testing the handle.
    result = 0;
    return nullptr;
  }
  // With true the player sets a window origin and extent but no viewport, so the recording can be
  // stretched to the size it is played at.
  result = RenderCGM(recorder, path, true);
  return platform::CloseMetaFile(recorder);
}

}  // namespace

int PreviewCGMFile(platform::HWND window, std::string_view path) {
  return DrawInPreviewArea(window, [&](platform::HDC dc) { return RenderCGM(dc, path, false); });
}

platform::HBITMAP RenderCGMToBitmap(std::string_view path) {
  ViewerSettingsBlock& block = *SettingsBlock();
  if (block.PreviewAreaWidth <= 0 || block.PreviewAreaHeight <= 0 ||
      !PicturePixelsAllowed(block.PreviewAreaWidth, block.PreviewAreaHeight))
    return nullptr;
  const platform::HDC memory = platform::CreateCompatibleDC(nullptr);
  if (memory == nullptr) return nullptr;
  // A new memory context holds a monochrome bitmap, so the bitmap is made to match the screen
  // instead.
  const platform::HDC screen = platform::GetDC(0);
  platform::HBITMAP bitmap = platform::CreateCompatibleBitmap(screen, block.PreviewAreaWidth, block.PreviewAreaHeight);
  platform::ReleaseDC(0, screen);
  if (bitmap == nullptr) {
    platform::DeleteDC(memory);
    return nullptr;
  }
  const platform::HGDIOBJ kept = platform::SelectObject(memory, bitmap);
  // Drawing starts at the bitmap's corner. If the player narrows the area to keep proportions, the
  // picture is centred and the white fill shows at the sides.
  block.PreviewAreaLeft = 0;
  block.PreviewAreaTop = 0;
  platform::PatBlt(memory, 0, 0, block.PreviewAreaWidth, block.PreviewAreaHeight, platform::WHITENESS);
  const int result = RenderCGM(memory, path, false);
  // The bitmap has to leave the context before it is handed out or deleted.
  platform::SelectObject(memory, kept);
  platform::DeleteDC(memory);
  // A drawing that stopped before END METAFILE is thrown away here, unlike in the preview window.
  if (result == 1) return bitmap;
  platform::DeleteObject(bitmap);
  return nullptr;
}

platform::HMETAFILE RenderCGMToMetafile(std::string_view path) {
  int result = 0;
  return Record(path, result);
}

int WriteCGMMetafile(std::string_view path, std::string_view target) {
  int result = 0;
  const platform::HMETAFILE metafile = Record(path, result);
  if (metafile == nullptr) return 0;
  const int written = WriteWindowsMetafile(target, metafile);
  platform::DeleteMetaFile(metafile);
  // A partial drawing is still written to the target, yet 0 is returned for it.
  return written ? result : 0;
}

int CopyCGMToClipboard(platform::HWND owner, std::string_view path) {
  int result = 0;
  const platform::HMETAFILE metafile = Record(path, result);
  // The interpreter's result stands whether or not the clipboard took the drawing.
  if (metafile != nullptr) PutMetafilePictOnClipboard(owner, metafile);
  return result;
}

}  // namespace lanvik32
