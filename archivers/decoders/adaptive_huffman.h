#pragma once
// The adaptive Huffman code of LHA's -lh1- method: a tree of 2n - 1 nodes kept ordered by
// frequency; after each symbol its frequencies rise along the path to the root and nodes swap
// to keep the order, and the tree is rebuilt with halved frequencies when the root's
// frequency reaches 0x8000.
#include <cstdint>
#include <vector>

#include "archivers/decoders/msb_bit_reader.h"

namespace harrowg9 {

class AdaptiveHuffmanTree {
 public:
  explicit AdaptiveHuffmanTree(int symbols);

  // Reads one symbol and updates the tree with it.
  int Decode(MsbBitReader& bits);

 private:
  void Update(int symbol);
  void Rebuild();

  int symbols_;
  int nodes_;  // 2n - 1; the root is nodes_ - 1
  std::vector<std::uint32_t> frequency_;  // nodes_ + 1 entries, the last one a sentinel
  std::vector<int> child_;   // a leaf's child is its symbol + nodes_
  std::vector<int> parent_;  // nodes_ + symbols entries: leaves' parents follow the nodes'
};

}  // namespace harrowg9
