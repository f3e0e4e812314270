/*
 * Chooses a way to write a metafile from the source's type code and from the target asked for.
 * Metafiles and clipboard files are loaded and re-recorded, or copied as stored where source and
 * target agree; interpreter and filter drawings supply a recording; whatever remains goes through
 * WritePicture. The settings block carries state between the steps: CurrentTypeCode,
 * TargetCompression, OutputFilePath and the work image. A recording obtained here is deleted here
 * after writing, since the writers only read it.
 */
#include "lanvik32/image/metafile_conversion.h"

#include <string>

#include "lanvik32/image/dib_bitmaps.h"
#include "lanvik32/image/drawing_services.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/image/packed_dib.h"
#include "lanvik32/image/picture_loading.h"
#include "common/stored_file_writer.h"
#include "platform/base/file_operations.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/recording.h"

namespace lanvik32 {

namespace {

// What a metafile or clipboard file loads to, at the screen's size.
struct LoadedDrawing {
  // Owned by whoever receives the struct, which must delete it; null when the file gave no
  // drawing.
  platform::HMETAFILE recording = nullptr;
  bool enhanced = false;
  bool placeable = false;
  std::string bits;  // the records as stored
};

// The bounds are set to the full screen before LoadMetafile runs. Flags and bytes are copied out
// of the shared loaded state before ReleaseMetafile, so the result does not depend on it.
LoadedDrawing LoadDrawing(std::string_view source) {
  LoadedDrawing drawing;
  const platform::ScreenMetrics screen = platform::GetScreenMetrics();
  std::int32_t* bounds = SettingsBlock()->MetafileBounds;
  bounds[0] = bounds[1] = 0;
  bounds[2] = screen.width;
  bounds[3] = screen.height;
  if (LoadMetafile(source) != 0) {
    const MetafileState& state = LoadedMetafile();
    drawing.recording = RecordLoadedMetafile();
    drawing.enhanced = state.enhanced != 0;
    drawing.placeable = state.placeable != 0;
    drawing.bits.assign(state.bits.begin(), state.bits.end());
  }
  ReleaseMetafile();
  return drawing;
}

// A Windows metafile with or without the placeable header, or an EMF.
bool WriteDrawing(platform::HMETAFILE drawing, std::string_view target, bool enhanced, bool placeable) {
  if (enhanced) return ConvertWmfToEmfFile(drawing, target) == 1;
  return (placeable ? WritePlaceableMetafile(target, drawing) : WriteWindowsMetafile(target, drawing)) == 1;
}

// The work picture (or bitmap) as one stretch over a window of its size.
bool WritePicture(std::string_view source, std::string_view target, bool enhanced, bool placeable, bool load) {
  ViewerSettingsBlock& block = *SettingsBlock();
  if (load) CreateImageFromFile(source);
  // The handle is taken out of the block before ReleaseWorkImage, which would otherwise find it
  // there. A bitmap is likewise turned into a DIB while it still exists.
  HGLOBAL picture = block.WorkDib;
  block.WorkDib = nullptr;
  if (picture == nullptr && block.WorkBitmap != nullptr) picture = DibFromBitmap(block.WorkBitmap, block.DisplayPalette);
  ReleaseWorkImage();
  if (picture == nullptr) return false;
  bool written = false;
  if (void* bits = platform::GlobalLock(picture)) {
    const auto* info = static_cast<const platform::BITMAPINFO*>(bits);
    const LONG width = DibWidth(bits), height = DibHeight(bits);
    const platform::HDC recorder = platform::CreateMetaFile(nullptr);
    // The mode comes before the window extent because the fixed mapping modes ignore
    // SetWindowExtEx. A 640 x 480 picture gives a window of 640 x 480 filled by one stretch, so a
    // player can scale it to any viewport.
    platform::SetMapMode(recorder, platform::MM_ANISOTROPIC);
    platform::SetWindowOrgEx(recorder, 0, 0, nullptr);
    platform::SetWindowExtEx(recorder, width, height, nullptr);
    platform::StretchDIBits(recorder, 0, 0, width, height, 0, 0, width, height, FindDibBits(bits), info,
                            platform::DIB_RGB_COLORS, platform::SRCCOPY);
    const platform::HMETAFILE drawing = platform::CloseMetaFile(recorder);
    platform::GlobalUnlock(picture);
    written = WriteDrawing(drawing, target, enhanced, placeable);
    platform::DeleteMetaFile(drawing);
  }
  FreeDib(picture);
  return written;
}

}  // namespace

bool ConvertToMetafileTarget(std::string_view source, std::string_view target, bool enhanced, bool load) {
  ViewerSettingsBlock& block = *SettingsBlock();
  // Read before the next line resets the setting, so one request for the placeable header cannot
  // carry over to a later conversion. An EMF target ignores it.
  const bool placeable = !enhanced && block.TargetCompression != 0;
  block.TargetCompression = 0;
  ReleaseWorkImage();
  block.OutputFilePath[0] = '\0';
  const std::uint16_t code = block.CurrentTypeCode;
  if (code == kClipboardFileType || code == kWmfType || code == kEmfType) {
    const LoadedDrawing drawing = LoadDrawing(source);
    if (drawing.recording == nullptr) {
      if (code == kClipboardFileType && block.OutputFilePath[0] != '\0') {
        // The clipboard file held text: nothing to draw.
        const std::string text(block.OutputFilePath);
        // Only a path with .TMP or .tmp in it is deleted; any other file named there is left on
        // disk.
        if (text.find(".TMP") != std::string::npos || text.find(".tmp") != std::string::npos) platform::DeleteFile(text);
        block.OutputFilePath[0] = '\0';
        return false;
      }
      // A clipboard file may have left a picture in the work image while LoadDrawing ran, so it is
      // used without loading again. A WMF or EMF without a recording fails here.
      return code == kClipboardFileType && WritePicture(source, target, enhanced, placeable, false);
    }
    bool written = false;
    if (drawing.enhanced && enhanced) {
      written = WriteStoredFile(target, drawing.bits) != 0;  // the enhanced metafile as it was stored
    } else if (drawing.enhanced) {
      written = placeable ? WritePlaceableMetafile(target, drawing.recording) == 1
                          : ConvertEmfToWmfFile(nullptr, drawing.recording, target) == 1;
    } else if (code == kWmfType && placeable) {
      // A WMF source is copied at file level instead of being re-recorded: unchanged when it
      // already has the placeable header, with one added otherwise.
      written = (drawing.placeable ? CopyMetafileFile(source, target) : CopyWithPlaceableHeader(source, target)) == 1;
    } else {
      written = WriteDrawing(drawing.recording, target, enhanced, placeable);
    }
    platform::DeleteMetaFile(drawing.recording);
    return written;
  }
  if (const DrawingServices* services = FindDrawingServices(code)) {
    // An enhanced or placeable target takes the recording; a plain one is written by the
    // interpreter itself.
    if (!enhanced && !placeable) return services->writeMetafile != nullptr && services->writeMetafile(source, target) == 1;
    const platform::HMETAFILE drawing = services->metafile != nullptr ? services->metafile(source) : nullptr;
    if (drawing == nullptr) return false;
    const bool written = WriteDrawing(drawing, target, enhanced, placeable);
    platform::DeleteMetaFile(drawing);
    return written;
  }
  // When the filter gives no metafile, control falls through to WritePicture and the file is tried
  // as a picture.
  if (code >= 80 && code <= 99) {
    if (const platform::HMETAFILE drawing = GetWmfFromFilter(source)) {
      // The filter's metafile is written as a Windows metafile whatever the target.
      const bool written = (placeable ? WritePlaceableMetafile(target, drawing) : WriteWindowsMetafile(target, drawing)) == 1;
      platform::DeleteMetaFile(drawing);
      return written;
    }
  }
  return WritePicture(source, target, enhanced, placeable, load);
}

}  // namespace lanvik32
