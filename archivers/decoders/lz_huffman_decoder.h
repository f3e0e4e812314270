#pragma once
// The static-Huffman LZ blocks of ARJ (methods 1-3), LHA (-lh4- to -lh7-) and SCO compress -H:
// each block has a 16-bit code count, a 19-code length table, a 510-code literal/length table
// and a position table; codes below 256 are bytes, code c from 256 copies c - 253 bytes. The
// formats differ only in their window and position table, and in how the data end: the
// archives stop once the member's size is produced, compress -H data (which carry no size) at
// a code count of 0.
#include <cstdint>
#include <functional>
#include <limits>

#include "archivers/decoders/msb_bit_reader.h"

namespace harrowg9 {

struct LzHuffmanFormat {
  std::uint32_t windowSize;
  int positionCodes;
  int positionCountBits;
  std::uint8_t windowFill;  // what a copy from before the start reads (LHA: blanks)
  bool copiesBeforeStart;   // false: such a copy is damage
};

// For data without a size: decode up to a code count of 0 or the input's end at a block start.
constexpr std::uint64_t kLzHuffmanUntilEmptyBlock = std::numeric_limits<std::uint64_t>::max();

// Writes `length` decoded bytes (or, with kLzHuffmanUntilEmptyBlock, all) to `write` in
// pieces. False (last error set) on damaged data, input that ends early or a failed write.
bool DecodeLzHuffman(MsbBitReader& bits, const LzHuffmanFormat& format, std::uint64_t length,
                     const std::function<bool(const std::uint8_t*, std::size_t)>& write);

// ARJ method 4: unary-prefixed lengths and positions over the same kind of window.
bool DecodeArjFast(MsbBitReader& bits, std::uint32_t windowSize, std::uint64_t length,
                   const std::function<bool(const std::uint8_t*, std::size_t)>& write);

}  // namespace harrowg9
