#include "lanvik32/image/dib_colors.h"

#include <cstring>

namespace lanvik32 {

namespace {

// A channel of `bits` bits on the 0-255 scale: the largest value becomes 255.
BYTE Expand(DWORD value, int bits) {
  if (bits <= 0) return 0;
  if (bits >= 8) return static_cast<BYTE>(value >> (bits - 8));
  const DWORD largest = (DWORD{1} << bits) - 1;
  return static_cast<BYTE>((value * 255 + largest / 2) / largest);
}

}  // namespace

bool ContiguousMask(DWORD mask, int& shift, int& bits) {
  if (mask == 0) return false;
  shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const DWORD run = mask >> shift;
  bits = 0;
  while (bits < 32 && ((run >> bits) & 1) != 0) ++bits;
  return bits == 32 || (run >> bits) == 0;
}

DibColorReader::DibColorReader(LockedDib& picture) : bitCount_(picture.Layout().bitCount) {
  const DibLayout& layout = picture.Layout();
  if (bitCount_ <= 8) {
    const DWORD count = std::min<DWORD>(layout.colors, 256);
    for (DWORD i = 0; i < count; ++i) {
      const RGBQUAD& q = picture.Colors()[i];
      table_[i] = Rgb{q.rgbRed, q.rgbGreen, q.rgbBlue};
    }
    return;
  }
  DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bitCount_ >= 24) {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
  if (layout.compression == BI_BITFIELDS) {
    if (layout.headerSize == 40) {
      std::memcpy(masks, picture.Data() + layout.headerSize, sizeof masks);
    } else {
      std::memcpy(masks, picture.Data() + 40, sizeof masks);  // the masks open the longer header's tail
    }
  }
  for (int i = 0; i < 3; ++i) {
    Channel& channel = channels_[i];
    channel.mask = masks[i];
    if (!ContiguousMask(masks[i], channel.shift, channel.bits)) channel = Channel{};
  }
}

Rgb DibColorReader::At(const BYTE* row, LONG x) const {
  const DWORD raw = ReadRawPixel(row, x, bitCount_);
  if (bitCount_ <= 8) return table_[raw & 0xFF];
  if (bitCount_ == 24) return Rgb{static_cast<BYTE>(raw >> 16), static_cast<BYTE>(raw >> 8), static_cast<BYTE>(raw)};
  Rgb color;
  BYTE* parts[3] = {&color.red, &color.green, &color.blue};
  for (int i = 0; i < 3; ++i) {
    const Channel& channel = channels_[i];
    *parts[i] = Expand((raw & channel.mask) >> channel.shift, channel.bits);
  }
  return color;
}

}  // namespace lanvik32
