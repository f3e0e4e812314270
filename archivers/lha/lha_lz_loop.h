#pragma once
// The LZ loop shared by LHA's Huffman methods (-lh1- to -lh3-): over a window that starts
// filled with blanks, codes 0-255 are bytes and a code c from 256 copies c - 253 bytes from a
// distance that the method decodes next; the loop stops once the member's size is produced.
#include <cstdint>

#include "archivers/decoders/lz_window.h"
#include "archivers/decoders/msb_bit_reader.h"
#include "platform/base/last_error.h"

namespace harrowg9 {

// A match's distance - 1 from its position code (the upper bits) and six plain low bits.
inline std::int64_t LhaDistance(int positionCode, MsbBitReader& bits) {
  constexpr int kLowPositionBits = 6;
  return (static_cast<std::int64_t>(positionCode) << kLowPositionBits) | bits.Bits(kLowPositionBits);
}

// `nextCode()` gives the next literal/length code, or -1 for damaged data; `nextDistance(
// produced)` the distance - 1 of a match after `produced` bytes, or -1. False (last error set)
// on damaged data, input that ends early or a failed write.
template <typename NextCode, typename NextDistance>
bool DecodeLhaLz(const MsbBitReader& bits, std::uint32_t windowSize, std::uint64_t length, const LzWrite& write,
                 NextCode nextCode, NextDistance nextDistance) {
  constexpr int kCopyLengthBase = 253;
  constexpr std::uint8_t kBlank = ' ';
  LzWindow window(windowSize, kBlank, true, write);
  std::uint64_t left = length;
  while (left > 0) {
    const int code = nextCode();
    if (code < 0 || bits.pastEnd()) break;
    if (code < 256) {
      if (!window.Put(static_cast<std::uint8_t>(code))) return false;
      --left;
      continue;
    }
    const std::int64_t distance = nextDistance(length - left);
    if (distance < 0 || bits.pastEnd()) break;
    if (!window.Copy(static_cast<std::uint32_t>(distance), code - kCopyLengthBase, left)) return false;
  }
  if (left > 0) {
    platform::SetLastError(platform::ERROR_INVALID_DATA);
    return false;
  }
  return window.Flush();
}

}  // namespace harrowg9
