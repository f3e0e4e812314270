#pragma once
// The static-Huffman LZ blocks of ARJ (methods 1-3) and LHA (-lh4- to -lh7-): each block has a
// 16-bit code count, a 19-code length table, a 510-code literal/length table and a position
// table; codes below 256 are bytes, code c from 256 copies c - 253 bytes. The formats differ
// only in their window and position table, and stop once the member's size is produced.
#include <cstdint>
#include <functional>

#include "harrowg9/archivers/msb_bit_reader.h"

namespace harrowg9 {

struct LzHuffmanFormat {
  std::uint32_t windowSize;
  int positionCodes;
  int positionCountBits;
  std::uint8_t windowFill;  // what a copy from before the start reads (LHA: blanks)
  bool copiesBeforeStart;   // false: such a copy is damage
};

// Writes `length` decoded bytes to `write` in pieces. False (last error set) on damaged data,
// input that ends early or a failed write.
bool DecodeLzHuffman(MsbBitReader& bits, const LzHuffmanFormat& format, std::uint64_t length,
                     const std::function<bool(const std::uint8_t*, std::size_t)>& write);

// ARJ method 4: unary-prefixed lengths and positions over the same kind of window.
bool DecodeArjFast(MsbBitReader& bits, std::uint32_t windowSize, std::uint64_t length,
                   const std::function<bool(const std::uint8_t*, std::size_t)>& write);

}  // namespace harrowg9
