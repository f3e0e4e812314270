#pragma once
// A canonical Huffman code (shorter codes first, then by symbol) of up to 16-bit codes, read
// most significant bit first, or one symbol that every position uses without reading bits.
// Shared by the static-Huffman LZ decoders (SCO compress -H, ARJ, LHA).
#include <array>
#include <cstdint>
#include <vector>

#include "archivers/decoders/msb_bit_reader.h"

namespace harrowg9 {

constexpr int kHuffmanMaxCodeBits = 16;

class HuffmanTable {
 public:
  // False when the lengths do not fill the code space exactly.
  bool Build(const std::vector<int>& lengths);
  void SetSingle(int symbol) { single_ = symbol; }
  // The next symbol; -1 cannot happen with a built table.
  int Decode(MsbBitReader& bits) const;

 private:
  std::array<int, kHuffmanMaxCodeBits + 1> counts_{};
  std::vector<int> symbols_;
  int single_ = -1;
};

}  // namespace harrowg9
