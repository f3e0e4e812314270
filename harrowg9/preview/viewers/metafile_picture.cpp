#include "harrowg9/preview/viewers/metafile_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/preview_host.h"
#include "harrowg9/preview/viewers/preview_dibs.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/file_operations.h"
#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/palettes.h"
#include "platform/draw/window_dc.h"

namespace harrowg9 {
namespace {

constexpr int kHimetricPerInch = 2540;
// Larger drawings are shown smaller: the bitmap they are drawn into stays a few tens of MB.
constexpr int kLargestSide = 4096;
constexpr std::size_t kFrameOffset = 24;
constexpr std::size_t kPlaceableBoxOffset = 6;
constexpr std::size_t kPlaceableInchOffset = 14;

std::int32_t Long(const std::uint8_t* at) {
  std::int32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
std::int16_t Short(const std::uint8_t* at) { return static_cast<std::int16_t>(at[0] | at[1] << 8); }

std::optional<platform::SIZE> Positive(long width, long height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  return platform::SIZE{static_cast<platform::LONG>(width), static_cast<platform::LONG>(height)};
}

// The settings block's type code and preview area are the library's inputs; both are put back.
class LibraryInputs {
 public:
  LibraryInputs(int typeCode, platform::SIZE area) : settings_(PreviewHost().settings) {
    if (settings_ == nullptr) return;
    code_ = settings_->CurrentTypeCode;
    width_ = settings_->PreviewAreaWidth;
    height_ = settings_->PreviewAreaHeight;
    settings_->CurrentTypeCode = static_cast<std::uint16_t>(typeCode);
    if (area.cx > 0 && area.cy > 0) {
      settings_->PreviewAreaWidth = area.cx;
      settings_->PreviewAreaHeight = area.cy;
    }
  }
  ~LibraryInputs() {
    if (settings_ == nullptr) return;
    settings_->CurrentTypeCode = code_;
    settings_->PreviewAreaWidth = width_;
    settings_->PreviewAreaHeight = height_;
  }
  LibraryInputs(const LibraryInputs&) = delete;
  LibraryInputs& operator=(const LibraryInputs&) = delete;
  explicit operator bool() const { return settings_ != nullptr; }

 private:
  ViewerSettingsBlock* settings_;
  std::uint16_t code_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

// Loads the drawing into the library's metafile state; false when none was loaded. A clipboard
// file's text or bitmap, taken on the way, is let go again.
bool LoadDrawing(const std::string& path) {
  ViewerSettingsBlock& settings = *PreviewHost().settings;
  settings.OutputFilePath[0] = '\0';
  const bool loaded = lanvik32::LoadMetafile(path) != 0 && lanvik32::LoadedMetafile().loaded != 0;
  if (settings.OutputFilePath[0] != '\0') {
    platform::DeleteFile(settings.OutputFilePath);
    settings.OutputFilePath[0] = '\0';
  }
  ReleaseWorkImage();
  return loaded;
}

// The drawing's own size, read from a load the library lets go of at once.
std::optional<platform::SIZE> OwnSize(const std::string& path) {
  std::optional<platform::SIZE> size;
  if (LoadDrawing(path)) size = MetafileHimetricSize(lanvik32::LoadedMetafile());
  lanvik32::ReleaseMetafile();
  return size;
}

}  // namespace

std::optional<platform::SIZE> MetafileHimetricSize(const lanvik32::MetafileState& state) {
  if (state.enhanced) {
    const std::uint8_t* frame = state.enhHeader.data() + kFrameOffset;
    return Positive(static_cast<long>(Long(frame + 8)) - Long(frame), static_cast<long>(Long(frame + 12)) - Long(frame + 4));
  }
  if (state.placeable) {
    const std::uint8_t* box = state.placeableHeader.data() + kPlaceableBoxOffset;
    const int inch = static_cast<std::uint16_t>(Short(state.placeableHeader.data() + kPlaceableInchOffset));
    if (inch == 0) return std::nullopt;
    const long width = std::labs(static_cast<long>(Short(box + 4)) - Short(box));
    const long height = std::labs(static_cast<long>(Short(box + 6)) - Short(box + 2));
    return Positive(width * kHimetricPerInch / inch, height * kHimetricPerInch / inch);
  }
  if (state.fromContainer) {
    // Extents in 0.01 mm only for the two scalable mapping modes; negative ones give a shape, not
    // a size.
    const std::uint8_t* header = state.pictureHeader16.data();
    const int mapMode = Short(header);
    if (mapMode != platform::MM_ANISOTROPIC && mapMode != platform::MM_ISOTROPIC) return std::nullopt;
    return Positive(Short(header + 2), Short(header + 4));
  }
  return std::nullopt;
}

platform::SIZE HimetricToPixels(platform::SIZE himetric, int pixelsPerInchX, int pixelsPerInchY, int largest) {
  double width = static_cast<double>(himetric.cx) * pixelsPerInchX / kHimetricPerInch;
  double height = static_cast<double>(himetric.cy) * pixelsPerInchY / kHimetricPerInch;
  const double over = std::max(width, height) / largest;
  if (over > 1.0) {
    width /= over;
    height /= over;
  }
  return platform::SIZE{static_cast<platform::LONG>(std::max(1L, std::lround(width))),
                        static_cast<platform::LONG>(std::max(1L, std::lround(height)))};
}

platform::HGLOBAL MetafilePicture(const std::string& path, int typeCode) {
  std::optional<platform::SIZE> himetric;
  {
    LibraryInputs inputs(typeCode, {});
    if (!inputs) return nullptr;
    himetric = OwnSize(path);
  }
  // Only a clipboard file may hold a bitmap instead of a drawing.
  if (!himetric && typeCode != lanvik32::kClipboardFileType) return nullptr;
  const platform::HDC screen = platform::GetDC(0);
  const int ppiX = platform::GetDeviceCaps(screen, platform::LOGPIXELSX);
  const int ppiY = platform::GetDeviceCaps(screen, platform::LOGPIXELSY);
  const platform::SIZE pixels =
      himetric ? HimetricToPixels(*himetric, ppiX, ppiY, kLargestSide) : platform::SIZE{};

  ViewerSettingsBlock* settings = PreviewHost().settings;
  platform::HGLOBAL picture = nullptr;
  {
    LibraryInputs inputs(typeCode, pixels);
    lanvik32::RenderMetafileToBitmap(path);
    // A clipboard file's bitmap comes back as a picture of its own, whatever the drawing's size.
    if (settings->WorkDib != nullptr) {
      picture = settings->WorkDib;
      settings->WorkDib = nullptr;
    } else if (himetric && settings->WorkBitmap != nullptr) {
      const platform::HPALETTE halftone = platform::CreateHalftonePalette(screen);
      picture = BitmapToPicture8(settings->WorkBitmap, halftone);
      platform::DeleteObject(halftone);
    }
    ReleaseWorkImage();
  }
  platform::ReleaseDC(0, screen);
  return picture;
}

bool MetafilePlays(const std::string& path, int typeCode) {
  LibraryInputs inputs(typeCode, {});
  if (!inputs) return false;
  const bool plays = LoadDrawing(path);
  lanvik32::ReleaseMetafile();
  return plays;
}

void PlayMetafile(platform::HWND window, const std::string& path, int typeCode) {
  LibraryInputs inputs(typeCode, {});
  if (inputs) lanvik32::PlayMeta(window, path);
}

}  // namespace harrowg9
