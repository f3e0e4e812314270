/*
 * Turns Huffman-coded or prefix-coded bits into literals and copies, which go through an LzWindow
 * to the caller's write function. DecodeLzHuffman reads a fresh set of tables whenever a block's
 * code count runs out, the length table first because the literal table is coded with it.
 * DecodeArjFast needs no tables. Both count the remaining bytes down in left and flush the window
 * at the end. Damaged input sets the error through Fail, while a false from the window is passed
 * on with the error already set.
 */
#include "archivers/decoders/lz_huffman_decoder.h"

#include <vector>

#include "archivers/decoders/huffman_table.h"
#include "archivers/decoders/lz_window.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

constexpr int kMaxCodeBits = kHuffmanMaxCodeBits;
constexpr int kLiteralCodes = 510;
constexpr int kLengthCodes = 19;
constexpr int kLengthCountBits = 5;
constexpr int kLiteralCountBits = 9;
constexpr int kZeroRunAfter = 3;
// The shortest copy, code 256, is 3 bytes long.
constexpr int kCopyLengthBase = 253;

bool Fail() {
  platform::SetLastError(platform::ERROR_INVALID_DATA);
  return false;
}

bool ReadLengthTable(MsbBitReader& bits, HuffmanTable& table, int codes, int countBits, int zeroRunAfter) {
  const int count = static_cast<int>(bits.Bits(countBits));
  // A count of 0 means that one symbol fills the whole table and takes no bits when decoded.
  if (count == 0) {
    const int symbol = static_cast<int>(bits.Bits(countBits));
    if (symbol >= codes) return false;
    table.SetSingle(symbol);
    return !bits.pastEnd();
  }
  if (count > codes) return false;
  std::vector<int> lengths(static_cast<std::size_t>(codes), 0);
  for (int i = 0; i < count;) {
    int length = static_cast<int>(bits.Bits(3));
    if (length == 7) {
      // Seven is extended by one-bits up to a zero: 111 0 is 7 and 111 110 is 9. The pastEnd check
      // comes with the limit of 16 to stop a runaway length.
      while (bits.Bit() == 1)
        if (++length > kMaxCodeBits || bits.pastEnd()) return false;
    }
    lengths[static_cast<std::size_t>(i++)] = length;
    // After the given number of lengths, two bits tell how many zero lengths to skip, which may
    // carry i past count. Passing -1 turns this off, as i is never negative.
    if (i == zeroRunAfter) {
      const int zeros = static_cast<int>(bits.Bits(2));
      if (i + zeros > codes) return false;
      i += zeros;
    }
  }
  return !bits.pastEnd() && table.Build(lengths);
}

// Reads the literal lengths, themselves coded with lengthTable, which must have been built or set
// to a single symbol before.
bool ReadLiteralTable(MsbBitReader& bits, const HuffmanTable& lengthTable, HuffmanTable& table) {
  const int count = static_cast<int>(bits.Bits(kLiteralCountBits));
  if (count == 0) {
    const int symbol = static_cast<int>(bits.Bits(kLiteralCountBits));
    if (symbol >= kLiteralCodes) return false;
    table.SetSingle(symbol);
    return !bits.pastEnd();
  }
  if (count > kLiteralCodes) return false;
  std::vector<int> lengths(kLiteralCodes, 0);
  for (int i = 0; i < count;) {
    const int code = lengthTable.Decode(bits);
    if (code < 0 || bits.pastEnd()) return false;
    if (code <= 2) {
      // Codes 0 to 2 skip unused symbols: one, 3 to 18, or 20 to 531. The check below keeps a long
      // run inside the table.
      const int zeros = code == 0   ? 1
                        : code == 1 ? static_cast<int>(bits.Bits(4)) + 3
                                    : static_cast<int>(bits.Bits(kLiteralCountBits)) + 20;
      if (i + zeros > kLiteralCodes) return false;
      i += zeros;
    } else {
      // Codes 3 to 18 stand for lengths 1 to 16, the longest that HuffmanTable takes.
      lengths[static_cast<std::size_t>(i++)] = code - 2;
    }
  }
  return !bits.pastEnd() && table.Build(lengths);
}

}  // namespace

bool DecodeLzHuffman(MsbBitReader& bits, const LzHuffmanFormat& format, std::uint64_t length,
                     const std::function<bool(const std::uint8_t*, std::size_t)>& write) {
  LzWindow window(format.windowSize, format.windowFill, format.copiesBeforeStart, write);
  HuffmanTable lengthTable, literalTable, positionTable;
  std::uint64_t left = length;
  std::uint32_t blockCodes = 0;
  while (left > 0) {
    if (blockCodes == 0) {
      blockCodes = bits.Bits(16);
      // Without a known size, an empty count or the input's end here is the regular finish, and
      // control goes on to the flush. With a size, both are damage.
      if (length == kLzHuffmanUntilEmptyBlock && (bits.pastEnd() || blockCodes == 0)) break;
      if (bits.pastEnd() || blockCodes == 0 ||
          !ReadLengthTable(bits, lengthTable, kLengthCodes, kLengthCountBits, kZeroRunAfter) ||
          !ReadLiteralTable(bits, lengthTable, literalTable) ||
          !ReadLengthTable(bits, positionTable, format.positionCodes, format.positionCountBits, -1))
        return Fail();
    }
    --blockCodes;
    const int code = literalTable.Decode(bits);
    if (code < 0 || bits.pastEnd()) return Fail();
    if (code < 256) {
      if (!window.Put(static_cast<std::uint8_t>(code))) return false;
      --left;
      continue;
    }
    const int position = positionTable.Decode(bits);
    if (position < 0) return Fail();
    std::uint32_t distance = 0;
    // The position code gives the bit width of the distance: 0 and 1 stand for themselves, and 5
    // means 16 plus four more bits, so 16 to 31.
    if (position > 0) distance = (1u << (position - 1)) + bits.Bits(position - 1);
    if (bits.pastEnd()) return Fail();
    // Copy lowers left itself and cuts a last copy that would run past the size.
    if (!window.Copy(distance, code - kCopyLengthBase, left)) return false;  // damage or a failed write
  }
  return window.Flush();
}

bool DecodeArjFast(MsbBitReader& bits, std::uint32_t windowSize, std::uint64_t length,
                   const std::function<bool(const std::uint8_t*, std::size_t)>& write) {
  constexpr int kLengthStopWidth = 7;
  constexpr int kPositionStartWidth = 9;
  constexpr int kPositionStopWidth = 13;
  LzWindow window(windowSize, 0, false, write);
  // A prefix of one-bits (up to the stop width) selects the width of the value that follows.
  auto prefixed = [&bits](int startWidth, int stopWidth) {
    // With start width 0, bits 110 add 1 + 2 and leave width 2, so two more bits give 3 to 6. At
    // the stop width no zero-bit follows: seven ones plus seven bits reach 254.
    std::uint32_t plus = 0, power = 1u << startWidth;
    int width = startWidth;
    for (; width < stopWidth && bits.Bit() == 1; ++width) {
      plus += power;
      power <<= 1;
    }
    return plus + (width != 0 ? bits.Bits(width) : 0);
  };
  std::uint64_t left = length;
  while (left > 0) {
    const std::uint32_t lengthCode = prefixed(0, kLengthStopWidth);
    if (bits.pastEnd()) return Fail();
    if (lengthCode == 0) {
      const std::uint32_t byte = bits.Bits(8);
      // Only input that ends early goes through Fail; a failed write must keep the error that the
      // writer set.
      if (bits.pastEnd() || !window.Put(static_cast<std::uint8_t>(byte))) return bits.pastEnd() ? Fail() : false;
      --left;
      continue;
    }
    const std::uint32_t distance = prefixed(kPositionStartWidth, kPositionStopWidth);
    if (bits.pastEnd()) return Fail();
    // Length code 1 is a copy of 3 bytes and code 254 one of 256, since 0 is taken by literals.
    if (!window.Copy(distance, static_cast<int>(lengthCode) + 2, left)) return false;
  }
  return window.Flush();
}

}  // namespace harrowg9
