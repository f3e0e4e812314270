#pragma once
// The colours of a picture's pixels at any uncompressed depth: indexed pixels through the
// colour table, 16- and 32-bit pixels through their masks (5-5-5 and 8-8-8 without bit fields).
#include <array>

#include "lanvik32/image/packed_dib.h"

namespace lanvik32 {

struct Rgb {
  BYTE red = 0;
  BYTE green = 0;
  BYTE blue = 0;
  bool operator==(const Rgb&) const = default;
};

class DibColorReader {
 public:
  // The picture must have addressable rows (LockedDib::HasRows).
  explicit DibColorReader(LockedDib& picture);
  Rgb At(const BYTE* row, LONG x) const;

 private:
  struct Channel {
    DWORD mask = 0;
    int shift = 0;  // down to the mask's lowest bit
    int bits = 0;
  };
  int bitCount_;
  std::array<Rgb, 256> table_{};
  std::array<Channel, 3> channels_{};  // red, green, blue
};

// The lowest set bit and the run of bits of a mask; false unless the bits are one run.
bool ContiguousMask(DWORD mask, int& shift, int& bits);

}  // namespace lanvik32
