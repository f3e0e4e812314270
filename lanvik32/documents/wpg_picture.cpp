// Loading a WordPerfect graphics file and fitting its picture into a target rectangle.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "lanvik32/documents/document_bytes.h"
#include "lanvik32/documents/wpg_player.h"
#include "lanvik32/documents/wpg_records.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/base/files.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kNoMemoryText = 483;
constexpr int kWpg1StartOfPicture = 15;
constexpr int kWpg2StartOfPicture = 1;
// Start-record data: WPG 1 width and height; WPG 2 precision byte, then the picture's corners.
constexpr std::size_t kWpg1WidthOffset = 2;
constexpr std::size_t kWpg2PrecisionOffset = 4;
// Four values, x and y of one corner and then of the other, so the data needs 5 + 8 = 13 bytes, or
// 5 + 16 = 21 in double precision.
constexpr std::size_t kWpg2CornersOffset = 5;

// The picture's area in file units; (x, y) is its lowest corner, which stays (0, 0) for WPG 1.
struct PictureFrame {
  int x = 0, y = 0, width = 0, height = 0;
};

// Besides returning the frame this sets WPGDoublePrecision, which the player relies on to know the
// size of each coordinate.
std::optional<PictureFrame> ReadFrame(std::string_view file) {
  ViewerSettingsBlock& block = *SettingsBlock();
  const bool version1 = IsWpg1(file);
  const std::size_t first = version1 ? kWpgHeaderSize : Word32At(file, kWpgFirstRecordOffset);
  const std::optional<WpgRecord> start = ReadWpgRecord(file, first, version1);
  PictureFrame frame;
  if (version1) {
    // WPG 1 coordinates have 16 bits, so a setting left by an earlier WPG 2 file must go.
    block.WPGDoublePrecision = 0;
    if (!start || start->type != kWpg1StartOfPicture || start->data.size() < kWpg1WidthOffset + 4) return std::nullopt;
    // Read as signed: a stored 40000 becomes -25536, which FitWPGPicture refuses as a size.
    frame.width = static_cast<std::int16_t>(Word16At(start->data, kWpg1WidthOffset));
    frame.height = static_cast<std::int16_t>(Word16At(start->data, kWpg1WidthOffset + 2));
    return frame;
  }
  if (!start || start->type != kWpg2StartOfPicture || start->data.size() <= kWpg2PrecisionOffset) return std::nullopt;
  const bool doublePrecision = ByteAt(start->data, kWpg2PrecisionOffset) != 0;
  const std::size_t size = doublePrecision ? 4 : 2;
  if (start->data.size() < kWpg2CornersOffset + 4 * size) return std::nullopt;
  block.WPGDoublePrecision = ByteAt(start->data, kWpg2PrecisionOffset);
  int corners[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t at = kWpg2CornersOffset + i * size;
    // The shift drops the fraction of a 16.16 value: 0x00018000, which is 1.5, gives 1.
    corners[i] = doublePrecision ? static_cast<std::int32_t>(Word32At(start->data, at)) >> 16
                                 : static_cast<std::int16_t>(Word16At(start->data, at));
  }
  // Corners given right to left or top to bottom make the same picture.
  frame = PictureFrame{std::min(corners[0], corners[2]), std::min(corners[1], corners[3]),
                       std::abs(corners[2] - corners[0]), std::abs(corners[3] - corners[1])};
  return frame;
}

}  // namespace

// On success the caller owns the block in *file and must free it; on failure *file is null.
// LoadedFileSize is set as soon as the file has been read, even when it turns out to be no WPG
// file.
int LoadWPGFile(std::string_view path, platform::HGLOBAL* file) {
  ViewerSettingsBlock& block = *SettingsBlock();
  block.WPG1File = 0;
  *file = nullptr;
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return 0;
  block.LoadedFileSize = static_cast<std::uint32_t>(bytes.size());
  if (!IsWpgHeader(bytes)) return 0;
  const platform::HGLOBAL loaded = GlobalBlockOf(bytes);
  if (loaded == nullptr) {
    ShowViewerError(kNoMemoryText);
    return 0;
  }
  block.WPG1File = IsWpg1(bytes) ? 1 : 0;
  *file = loaded;
  return 1;
}

// The smaller of the two ratios sets the size and the other direction is centred. A 200 x 100
// picture in a 400 x 400 target has ratios 2 and 4, so the margin is (400 - 200) / 2 = 100 above
// and below. The y scale comes out negative, here -2 from the bottom edge 300, because file y
// grows upwards and device y downwards. The outputs are written only on success.
bool FitWPGPicture(std::string_view file, const platform::RECT& target, WpgScaling* scaling, platform::RECT* fitted) {
  const std::optional<PictureFrame> frame = ReadFrame(file);
  if (!frame) return false;
  ViewerSettingsBlock& block = *SettingsBlock();
  // Stored before the size test, so a refused picture's size is recorded as well.
  block.WPGPictureWidth = static_cast<std::uint32_t>(frame->width);
  block.WPGPictureHeight = static_cast<std::uint32_t>(frame->height);
  if (frame->width <= 0 || frame->height <= 0) return false;
  const double targetWidth = target.right - target.left;
  const double targetHeight = target.bottom - target.top;
  const double rx = targetWidth / frame->width;
  const double ry = targetHeight / frame->height;
  // The scales are later taken from this rectangle and not from the ratios, so the picture reaches
  // its edges exactly even though the margins are truncated.
  platform::RECT fit = target;
  if (rx >= ry) {
    const int margin = static_cast<int>((targetWidth - frame->width * ry) / 2);
    fit.left += margin;
    fit.right -= margin;
  } else {
    const int margin = static_cast<int>((targetHeight - frame->height * rx) / 2);
    fit.top += margin;
    fit.bottom -= margin;
  }
  *scaling = WpgScaling{static_cast<double>(fit.right - fit.left) / frame->width,
                        static_cast<double>(fit.top - fit.bottom) / frame->height,
                        fit.left,
                        fit.bottom,
                        frame->x,
                        frame->y,
                        target.right};
  *fitted = fit;
  return true;
}

}  // namespace lanvik32
