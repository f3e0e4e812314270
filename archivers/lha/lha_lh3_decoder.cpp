/*
 * Decodes a run of blocks, each bringing its own Huffman tables. The shared LZ loop asks
 * `nextCode` for a code and, only for a match, then asks for a distance; `nextCode` loads new
 * tables when the block's count is used up, so the tables are in place before a distance is
 * decoded.
 */
#include "archivers/lha/lha_lh3_decoder.h"

#include <utility>
#include <vector>

#include "archivers/decoders/huffman_table.h"
#include "archivers/decoders/msb_bit_reader.h"
#include "archivers/lha/lha_lz_loop.h"

namespace harrowg9 {
namespace {

constexpr std::uint32_t kWindowSize = 1u << 13;
constexpr int kLiteralCodes = 286;
constexpr int kPositionCodes = 128;
constexpr int kLengthBits = 4;
constexpr int kSingleLiteralBits = 9;
constexpr int kSinglePositionBits = 7;
constexpr int kCountBits = 16;
constexpr int kExtendedLiteral = 285;
constexpr int kExtendedLiteralBits = 8;

// Lengths 1, 1, 1 cannot form a code, so they announce a single one.
bool AnnouncesSingle(const std::vector<int>& lengths) { return lengths[0] == 1 && lengths[1] == 1 && lengths[2] == 1; }

bool ReadLiteralTable(MsbBitReader& bits, HuffmanTable& table) {
  std::vector<int> lengths(kLiteralCodes, 0);
  for (int i = 0; i < kLiteralCodes; ++i) {
    if (bits.Bit() == 1) lengths[static_cast<std::size_t>(i)] = static_cast<int>(bits.Bits(kLengthBits)) + 1;
    // Tested as soon as the third length is in, because the single symbol follows at once and no
    // further lengths do.
    if (i == 2 && AnnouncesSingle(lengths)) {
      const int symbol = static_cast<int>(bits.Bits(kSingleLiteralBits));
      table.SetSingle(symbol);
      // Nine bits reach 511, so symbols from 286 up are refused here; the seven bits of a single
      // position cannot exceed 127 and need no such test.
      return symbol < kLiteralCodes;
    }
  }
  return table.Build(lengths);
}

const HuffmanTable& FixedPositionTable() {
  static const HuffmanTable table = [] {
    std::vector<int> lengths;
    // The counts add up to 128 codes, and the lengths fill the code space exactly: 128 + 64 + 48 +
    // 56 + 72 + 94 + 50 = 512 ninth-bit leaves.
    for (const auto& [count, length] : {std::pair{1, 2}, {2, 4}, {3, 5}, {7, 6}, {18, 7}, {47, 8}, {50, 9}})
      lengths.insert(lengths.end(), static_cast<std::size_t>(count), length);
    HuffmanTable fixed;
    fixed.Build(lengths);
    return fixed;
  }();
  return table;
}

bool ReadPositionTable(MsbBitReader& bits, HuffmanTable& table) {
  std::vector<int> lengths(kPositionCodes, 0);
  for (int i = 0; i < kPositionCodes; ++i) {
    lengths[static_cast<std::size_t>(i)] = static_cast<int>(bits.Bits(kLengthBits));
    if (i == 2 && AnnouncesSingle(lengths)) {
      table.SetSingle(static_cast<int>(bits.Bits(kSinglePositionBits)));
      return true;
    }
  }
  return table.Build(lengths);
}

}  // namespace

bool DecodeLh3(GzInput& input, std::uint64_t length, const LzWrite& write) {
  MsbBitReader bits(input);
  HuffmanTable literals, ownPositions;
  const HuffmanTable* positions = &ownPositions;
  std::uint32_t blockLeft = 0;
  const auto nextCode = [&] {
    if (blockLeft == 0) {
      blockLeft = bits.Bits(kCountBits);
      if (blockLeft == 0) blockLeft = 1u << kCountBits;  // the count wraps around
      if (!ReadLiteralTable(bits, literals)) return -1;
      if (bits.Bit() == 1) {
        if (!ReadPositionTable(bits, ownPositions)) return -1;
        // Needed because an earlier block may have left the pointer at the fixed table.
        positions = &ownPositions;
      } else {
        positions = &FixedPositionTable();
      }
    }
    --blockLeft;
    const int code = literals.Decode(bits);
    // Extra bits of 10 give 295, a copy of 42 bytes; the largest code, 540, copies 287.
    return code == kExtendedLiteral ? code + static_cast<int>(bits.Bits(kExtendedLiteralBits)) : code;
  };
  return DecodeLhaLz(bits, kWindowSize, length, write, nextCode,
                     [&](std::uint64_t) { return LhaDistance(positions->Decode(bits), bits); });
}

}  // namespace harrowg9
