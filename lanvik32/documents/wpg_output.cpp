/*
 * Loads a picture file, fits it into a rectangle and plays it onto a device context: a window, a
 * memory bitmap or a metafile recorder. Fitting has to come before playing, since it yields the
 * scaling and also leaves the file's coordinate precision in the shared settings block, where the
 * player reads it. The recorded, written and clipboard outputs share one recording routine that
 * works at the screen's size. The exported C functions at the end turn a null path into a failure
 * result and pass the rest on.
 */
#include "lanvik32/documents/wpg_output.h"

#include <string>

#include "lanvik32/documents/wpg_player.h"
#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/metafile_clipboard.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/global_memory.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/recording.h"
#include "platform/draw/window_dc.h"

namespace lanvik32 {

namespace {

// A loaded file, freed when it goes.
class LoadedWpg {
 public:
  // A failed load leaves file_ null and loaded_ false; the constructor does not throw for it, so
  // callers learn of it from Fit.
  explicit LoadedWpg(std::string_view path) { loaded_ = LoadWPGFile(path, &file_) != 0; }
  ~LoadedWpg() {
    if (file_ != nullptr) platform::GlobalFree(file_);
  }
  // A copy would free the same memory block twice.
  LoadedWpg(const LoadedWpg&) = delete;
  LoadedWpg& operator=(const LoadedWpg&) = delete;
  platform::HGLOBAL File() const { return file_; }
  // The fit into the target: false when the file did not load or its picture has no size.
  bool Fit(const platform::RECT& target, WpgScaling* scaling, platform::RECT* fitted) const {
    if (!loaded_) return false;
    // The view given to FitWPGPicture points into the locked block, so the unlock waits until the
    // fit is done.
    const void* bytes = platform::GlobalLock(file_);
    if (bytes == nullptr) return false;
    const bool fits =
        FitWPGPicture(std::string_view(static_cast<const char*>(bytes), platform::GlobalSize(file_)), target, scaling, fitted);
    platform::GlobalUnlock(file_);
    return fits;
  }

 private:
  platform::HGLOBAL file_ = nullptr;
  bool loaded_ = false;
};

// Sets both flags for the coming PlayWPG, so that neither keeps a value from an earlier output.
void SetTargets(bool metafile) {
  ViewerSettingsBlock& block = *SettingsBlock();
  block.WPGMetafileTarget = metafile ? 1 : 0;
  block.PrintJobActive = 0;
}

platform::RECT ScreenRect() {
  const platform::ScreenMetrics screen = platform::GetScreenMetrics();
  return platform::RECT{0, 0, screen.width, screen.height};
}

// The picture recorded at the screen's size, starting at (0, 0); null when it does not load.
platform::HMETAFILE RecordPicture(std::string_view path) {
  const LoadedWpg wpg(path);
  WpgScaling scaling;
  platform::RECT fitted{};
  // Nothing has been created yet, so a file that does not fit leaves no recorder to close.
  if (!wpg.Fit(ScreenRect(), &scaling, &fitted)) return nullptr;
  const int width = fitted.right - fitted.left, height = fitted.bottom - fitted.top;
  // Without a file name the metafile is kept in memory.
  const platform::HDC recorder = platform::CreateMetaFile(nullptr);
  if (recorder == nullptr) return nullptr;
  // The map mode has to be set first: window extents take effect only in a mode that lets them
  // change, and this one lets a playback stretch width and height separately.
  platform::SetMapMode(recorder, platform::MM_ANISOTROPIC);
  platform::SetWindowOrgEx(recorder, 0, 0, nullptr);
  platform::SetWindowExtEx(recorder, width, height, nullptr);
  // Takes the centring margin out again. A 500 x 500 picture on a 1600 x 1000 screen is fitted
  // from x 300 to 1300, so deviceX goes from 300 to 0 and the recording is 1000 wide.
  scaling.deviceX -= fitted.left;
  scaling.deviceY -= fitted.top;
  SetTargets(true);
  PlayWPG(wpg.File(), recorder, scaling);
  // Written after playing, because text block records use the same four fields for their text box.
  std::int32_t* bounds = SettingsBlock()->MetafileBounds;
  bounds[0] = 0;
  bounds[1] = 0;
  bounds[2] = width;
  bounds[3] = height;
  // Closing ends the recorder and gives the finished metafile, which the caller then owns.
  return platform::CloseMetaFile(recorder);
}

}  // namespace

int PreviewWPGFile(platform::HWND window, std::string_view path) {
  const ViewerSettingsBlock& block = *SettingsBlock();
  const LoadedWpg wpg(path);
  WpgScaling scaling;
  platform::RECT fitted{};
  if (!wpg.Fit(platform::RECT{0, 0, block.PreviewAreaWidth, block.PreviewAreaHeight}, &scaling, &fitted)) return 0;
  SetTargets(false);
  // Taken after the file has been fitted, so the earlier return has no device context to release.
  const platform::HDC hdc = platform::GetDC(window);
  if (hdc == nullptr) return 0;
  PlayWPG(wpg.File(), hdc, scaling);
  platform::ReleaseDC(window, hdc);
  return 1;
}

platform::HBITMAP RenderWPGToBitmap(std::string_view path) {
  const ViewerSettingsBlock& block = *SettingsBlock();
  const int width = block.PreviewAreaWidth, height = block.PreviewAreaHeight;
  // The size is checked before the file is read or any drawing object is made.
  if (width <= 0 || height <= 0 || !PicturePixelsAllowed(width, height)) return nullptr;
  const LoadedWpg wpg(path);
  WpgScaling scaling;
  platform::RECT fitted{};
  if (!wpg.Fit(platform::RECT{0, 0, width, height}, &scaling, &fitted)) return nullptr;
  const platform::HDC screen = platform::GetDC(0);
  const platform::HDC memory = platform::CreateCompatibleDC(screen);
  // Made from the screen, not from the memory context: a new memory context holds a monochrome
  // bitmap, and a bitmap compatible with it would be monochrome too.
  const platform::HBITMAP bitmap = platform::CreateCompatibleBitmap(screen, width, height);
  platform::ReleaseDC(0, screen);
  // Either creation can fail alone, so whichever object exists is deleted.
  if (memory == nullptr || bitmap == nullptr) {
    if (memory != nullptr) platform::DeleteDC(memory);
    if (bitmap != nullptr) platform::DeleteObject(bitmap);
    return nullptr;
  }
  const platform::HGDIOBJ previous = platform::SelectObject(memory, bitmap);
  // A new bitmap has no defined content, and the fitted picture may leave margins that would show
  // it.
  platform::PatBlt(memory, 0, 0, width, height, platform::WHITENESS);
  SetTargets(false);
  PlayWPG(wpg.File(), memory, scaling);
  // The bitmap is taken out of the context before that is deleted, so the caller gets one that is
  // free to be selected elsewhere.
  platform::SelectObject(memory, previous);
  platform::DeleteDC(memory);
  return bitmap;
}

platform::HMETAFILE RenderWPGToMetafile(std::string_view path) { return RecordPicture(path); }

int WriteWPGMetafile(std::string_view path, std::string_view target) {
  const platform::HMETAFILE drawing = RecordPicture(path);
  if (drawing == nullptr) return 0;
  const int written = WriteWindowsMetafile(target, drawing);
  // The recording is deleted whether or not the file could be written.
  platform::DeleteMetaFile(drawing);
  return written == 1 ? 1 : 0;
}

int CopyWPGToClipboard(platform::HWND owner, std::string_view path) {
  const platform::HMETAFILE drawing = RecordPicture(path);
  return drawing != nullptr ? PutMetafilePictOnClipboard(owner, drawing) : 0;
}

}  // namespace lanvik32

// The null test comes first because a string_view must not be built from a null pointer.
extern "C" int PreviewWPGFile(platform::HWND window, const char* path) {
  return path != nullptr ? lanvik32::PreviewWPGFile(window, path) : 0;
}
extern "C" platform::HBITMAP RenderWPGToBitmap(const char* path) {
  return path != nullptr ? lanvik32::RenderWPGToBitmap(path) : nullptr;
}
extern "C" platform::HMETAFILE RenderWPGToMetafile(const char* path) {
  return path != nullptr ? lanvik32::RenderWPGToMetafile(path) : nullptr;
}
extern "C" int WriteWPGMetafile(const char* path, const char* target) {
  return path != nullptr && target != nullptr ? lanvik32::WriteWPGMetafile(path, target) : 0;
}
extern "C" int CopyWPGToClipboard(platform::HWND owner, const char* path) {
  return path != nullptr ? lanvik32::CopyWPGToClipboard(owner, path) : 0;
}
