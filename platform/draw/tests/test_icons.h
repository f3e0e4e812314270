#pragma once
// Icons for tests, made from raw planes as callers of the drawing layer make them.
#include <cstdint>
#include <vector>

#include "platform/draw/bitmaps.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/icons.h"

namespace platform {

inline HICON IconFromPlanes(int size, const BYTE* maskBits, const std::uint32_t* colours) {
  ICONINFO info;
  info.hbmMask = CreateBitmap(size, size, 1, 1, maskBits);
  info.hbmColor = CreateBitmap(size, size, 1, 32, colours);
  const HICON icon = CreateIconIndirect(&info);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  return icon;
}

// A 4 x 4 icon: the left half masked (its colours black, but one white pixel that inverts the
// destination), the right half red.
inline HICON HalfMaskedIcon() {
  // Mask rows padded to 16 bits: 1100 for every row.
  const BYTE maskBits[] = {0xC0, 0, 0xC0, 0, 0xC0, 0, 0xC0, 0};
  std::uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = (i % 4) >= 2 ? 0xFF0000 : 0x000000;
  colours[1 * 4 + 0] = 0xFFFFFF;
  return IconFromPlanes(4, maskBits, colours);
}

// A square icon, all of it the colour (0x00RRGGBB), none of it masked.
inline HICON SolidIcon(std::uint32_t rgb, int size = 16) {
  const std::vector<BYTE> maskBits(static_cast<std::size_t>((size + 15) / 16 * 2 * size), 0);
  const std::vector<std::uint32_t> colours(static_cast<std::size_t>(size * size), rgb);
  return IconFromPlanes(size, maskBits.data(), colours.data());
}

}  // namespace platform
