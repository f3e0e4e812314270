#pragma once
// The two adaptive Huffman codes of LHA's -lh2- method, kept in one node array as the format's
// own coder keeps them: nodes in order of falling frequency with the root first, grouped in
// runs ("blocks") of equal frequency; a node's children sit side by side, a 0-bit choosing the
// even one. After each symbol every node on its path trades places with the first node of its
// run and counts one more use. The literal/length code (286 symbols; symbol 285 is followed by
// 8 bits that are added to it) is rebuilt with halved frequencies when its root reaches
// 0x8000. The position code starts with code 0 alone, which takes no bits (its uses then are
// not counted: its leaf starts again at one use when the first split comes), and gains code n,
// split from the last leaf, once more than 64 * n bytes lie before a match, up to the window
// size; it is rebuilt after 0x8000 uses.
#include <array>
#include <cstdint>

#include "archivers/decoders/msb_bit_reader.h"

namespace harrowg9 {

class LhaDynamicHuffman {
 public:
  explicit LhaDynamicHuffman(std::uint32_t windowSize);

  // A literal (0-255) or a length code (256 and up, c copying c - 253 bytes).
  int DecodeLiteral(MsbBitReader& bits);

  // The position code (upper bits of distance - 1) of a match that follows `produced` bytes of
  // output.
  int DecodePositionCode(MsbBitReader& bits, std::uint64_t produced);

  // False once the node bookkeeping ran out of room (damaged data).
  bool intact() const { return intact_; }

 private:
  static constexpr int kLiteralSymbols = 286;
  static constexpr int kPositionLeafBase = 314;  // position leaf n is numbered 314 + n
  static constexpr int kRootLiteral = 0;
  static constexpr int kRootPosition = 628;
  static constexpr int kTreeSize = 628 + 256;

  int WalkDown(MsbBitReader& bits, int root);
  int TakeBlock();
  void ReturnBlock(int block);
  void Rebuild(int start, int end);
  int CountUse(int node);
  void UpdateLiteral(int symbol);
  void UpdatePosition(int code);
  void SplitLastPosition(int code);

  std::array<int, kTreeSize> child_{};
  std::array<int, kTreeSize> parent_{};
  std::array<int, kTreeSize> block_{};
  std::array<int, kTreeSize> edge_{};  // a block's first (most frequent) node
  std::array<int, kTreeSize> stock_{};  // free block numbers from `avail_` on
  std::array<std::uint16_t, kTreeSize> frequency_{};
  std::array<int, kTreeSize / 2> leaf_{};  // a symbol's node
  int avail_ = 2;
  int lastPosition_ = kRootPosition;
  std::uint16_t positionUses_ = 0;
  std::uint64_t nextSplit_ = 64;
  std::uint32_t windowSize_;
  bool intact_ = true;
};

}  // namespace harrowg9
