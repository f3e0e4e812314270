#pragma once
// Icons of one colour for the sheets' tests, made through the drawing layer as owners make them.
#include <cstdint>
#include <vector>

#include "platform/draw/bitmaps.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/icons.h"

namespace harrowg9 {

// A square icon of size pixels, all of it the colour (0x00RRGGBB), none of it masked.
inline platform::HICON SolidIcon(std::uint32_t rgb, int size = 16) {
  using namespace platform;
  const std::vector<BYTE> maskBits(static_cast<std::size_t>((size + 15) / 16 * 2 * size), 0);
  const std::vector<std::uint32_t> colours(static_cast<std::size_t>(size * size), rgb);
  ICONINFO info;
  info.hbmMask = CreateBitmap(size, size, 1, 1, maskBits.data());
  info.hbmColor = CreateBitmap(size, size, 1, 32, colours.data());
  const HICON icon = CreateIconIndirect(&info);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  return icon;
}

}  // namespace harrowg9
