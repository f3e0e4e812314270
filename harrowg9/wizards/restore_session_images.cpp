#include "harrowg9/wizards/restore_session_images.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/draw/bitmaps.h"
#include "platform/draw/gdi_objects.h"

namespace harrowg9 {
namespace {

constexpr int kSize = 16;
constexpr std::uint32_t kMask = 0xFF00FF;  // magenta, the list's mask colour

// The pixel's colour in picture `index`, or the mask colour where it shows nothing.
std::uint32_t PixelOf(int index, int x, int y) {
  const int dx = 2 * x - 15, dy = 2 * y - 15;  // doubled offsets from the centre
  const int radius2 = dx * dx + dy * dy;
  switch (index) {
    case 0:  // a drive: a grey box with a green light
      if (x == 12 && y == 10) return 0x30C040;
      return x >= 1 && x <= 14 && y >= 5 && y <= 12 ? (y == 5 || y == 12 || x == 1 || x == 14 ? 0x404040 : 0xA0A0A0)
                                                     : kMask;
    case 1:  // removable media: a narrow card with a contact strip
      if (x >= 5 && x <= 10 && y >= 2 && y <= 4) return 0xD0A020;
      return x >= 3 && x <= 12 && y >= 2 && y <= 14 ? (x == 3 || x == 12 || y == 14 ? 0x203060 : 0x4070C0) : kMask;
    case 2:  // a disc: a silver ring around its hole
      if (radius2 <= 16) return kMask;
      return radius2 <= 196 ? (radius2 >= 160 ? 0x505050 : 0xC8C8D8) : kMask;
    case 3:  // FTP: a blue globe with a meridian and the equator
      if (radius2 > 196) return kMask;
      return std::abs(dx) <= 1 || std::abs(dy) <= 1 || radius2 >= 160 ? 0x104080 : 0x50A0E0;
    default:  // the mark: a small red triangle in the lower left corner
      return y >= 9 && y <= 15 && x <= 6 && x <= y - 9 ? 0xD02020 : kMask;
  }
}

}  // namespace

platform::HIMAGELIST MakeSessionImages() {
  const int width = kSize * kSessionImageCount;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * kSize), kMask);
  for (int index = 0; index < kSessionImageCount; ++index)
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) pixels[static_cast<std::size_t>(y * width + index * kSize + x)] = PixelOf(index, x, y);
  const platform::HBITMAP strip = platform::CreateBitmap(width, kSize, 1, 32, pixels.data());
  if (strip == nullptr) return nullptr;
  platform::HIMAGELIST list =
      platform::ImageList_Create(kSize, kSize, platform::ILC_COLOR32 | platform::ILC_MASK, 4, 1);
  if (list == nullptr || platform::ImageList_AddMasked(list, strip, kMask) < 0 ||
      !platform::ImageList_SetOverlayImage(list, kSessionImageCount - 1, kSessionMarkOverlay)) {
    if (list != nullptr) platform::ImageList_Destroy(list);
    list = nullptr;
  }
  platform::DeleteObject(strip);
  return list;
}

}  // namespace harrowg9
