/*
 * Build turns code lengths into a count per length and a symbol list sorted by length, then
 * symbol; Decode needs just these two to follow a code bit by bit.
 */
#include "archivers/decoders/huffman_table.h"

namespace harrowg9 {

// Lengths must lie in 0 to 16; 0 marks an unused symbol.
bool HuffmanTable::Build(const std::vector<int>& lengths) {
  single_ = -1;
  counts_.fill(0);
  symbols_.clear();
  for (const int length : lengths) ++counts_[static_cast<std::size_t>(length)];
  std::uint32_t space = 0;
  for (int length = 1; length <= kHuffmanMaxCodeBits; ++length)
    space += static_cast<std::uint32_t>(counts_[static_cast<std::size_t>(length)]) << (kHuffmanMaxCodeBits - length);
  // Lengths 2, 1, 2 fill the space: 16384 + 32768 + 16384 = 65536.
  if (space != (1u << kHuffmanMaxCodeBits)) return false;
  for (int length = 1; length <= kHuffmanMaxCodeBits; ++length)
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
      if (lengths[symbol] == length) symbols_.push_back(static_cast<int>(symbol));
  return true;
}

int HuffmanTable::Decode(MsbBitReader& bits) const {
  if (single_ >= 0) return single_;
  int code = 0, first = 0, index = 0;
  for (int length = 1; length <= kHuffmanMaxCodeBits; ++length) {
    code |= static_cast<int>(bits.Bit());
    const int count = counts_[static_cast<std::size_t>(length)];
    // For those lengths symbols_ is 1, 0, 2. Bits 11 miss at length 1; at length 2, code 3, first
    // 2 and index 1 give symbols_[2], which is symbol 2.
    if (code - first < count) return symbols_[static_cast<std::size_t>(index + code - first)];
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return -1;
}

}  // namespace harrowg9
