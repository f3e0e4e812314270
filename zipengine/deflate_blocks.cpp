#include "zipengine/deflate_blocks.h"

#include <array>
#include <cstring>

namespace zipengine {
namespace {

// The stream's bits, first bit lowest, read ahead a word at a time; past the end they read as
// zeros, which only a damaged stream reaches (its position then lies beyond the end).
class BitStream {
 public:
  BitStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // At least 56 bits ready: enough for any code with its extra bits, or a length and distance.
  void Refill() {
    if (next_ + 8 <= size_) {
      std::uint64_t word;
      std::memcpy(&word, data_ + next_, sizeof word);
      buffer_ |= word << held_;
      next_ += (63 - held_) >> 3;
      held_ |= 56;
      return;
    }
    while (held_ <= 56) {
      const std::uint64_t byte = next_ < size_ ? data_[next_] : 0;
      buffer_ |= byte << held_;
      ++next_;
      held_ += 8;
    }
  }
  std::uint32_t Peek(unsigned count) const { return static_cast<std::uint32_t>(buffer_ & ((1ull << count) - 1)); }
  void Drop(unsigned count) {
    buffer_ >>= count;
    held_ -= count;
  }
  std::uint32_t Take(unsigned count) {
    const std::uint32_t bits = Peek(count);
    Drop(count);
    return bits;
  }
  std::uint64_t Position() const { return static_cast<std::uint64_t>(next_) * 8 - held_; }
  bool Overran() const { return Position() > static_cast<std::uint64_t>(size_) * 8; }
  // Far enough past the end that every bit ahead is one made up: a damaged stream read on.
  bool LostInZeros() const { return next_ > size_ + 8; }
  // Goes on at byte `offset`, reading afresh from there.
  void Seek(std::size_t offset) {
    next_ = offset;
    buffer_ = 0;
    held_ = 0;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;  // the first byte not yet in the buffer
  std::uint64_t buffer_ = 0;
  unsigned held_ = 0;  // bits in the buffer that are the stream's next ones
};

constexpr unsigned kMaxCodeLength = 15;
constexpr unsigned kTableBits = 10;
constexpr std::size_t kMaxLiteralCodes = 288;
constexpr std::size_t kMaxDistanceCodes = 30;

// A canonical code: codes up to kTableBits long looked up at once, longer ones decoded bit by bit.
struct HuffmanCode {
  struct Entry {
    std::uint16_t symbol = 0;
    std::uint8_t length = 0;  // 0: the code is longer than the table, or none
  };
  std::array<Entry, 1u << kTableBits> table;
  std::array<std::uint16_t, kMaxCodeLength + 1> count;
  std::array<std::uint16_t, kMaxLiteralCodes> symbols;  // by code length, then symbol
};

unsigned Reversed(unsigned code, unsigned length) {
  unsigned reversed = 0;
  for (unsigned i = 0; i < length; ++i, code >>= 1) reversed = (reversed << 1) | (code & 1);
  return reversed;
}

// False when the lengths describe more codes than there is room for.
bool Build(HuffmanCode& code, const std::uint8_t* lengths, std::size_t symbolCount) {
  code.count.fill(0);
  for (std::size_t s = 0; s < symbolCount; ++s) ++code.count[lengths[s]];
  code.count[0] = 0;
  int left = 1;
  for (unsigned length = 1; length <= kMaxCodeLength; ++length) {
    left = left * 2 - code.count[length];
    if (left < 0) return false;
  }
  std::array<std::uint16_t, kMaxCodeLength + 2> offset{};
  for (unsigned length = 1; length <= kMaxCodeLength; ++length) offset[length + 1] = offset[length] + code.count[length];
  for (std::size_t s = 0; s < symbolCount; ++s) {
    if (lengths[s] != 0) code.symbols[offset[lengths[s]]++] = static_cast<std::uint16_t>(s);
  }
  code.table.fill({});
  unsigned next = 0;
  std::size_t k = 0;
  for (unsigned length = 1; length <= kTableBits; ++length, next <<= 1) {
    for (unsigned i = 0; i < code.count[length]; ++i, ++k, ++next) {
      for (unsigned at = Reversed(next, length); at < code.table.size(); at += 1u << length) {
        code.table[at] = {code.symbols[k], static_cast<std::uint8_t>(length)};
      }
    }
  }
  return true;
}

// A code longer than the table, from the next kMaxCodeLength bits `ahead`: its symbol, or -1 when
// the bits are no code; `length` gets its length. Kept out of line so that the walk's loop, which
// rarely needs it, keeps its stream in registers.
[[gnu::noinline]] int DecodeLong(std::uint32_t ahead, const HuffmanCode& code, unsigned& length) {
  int first = 0;
  int index = 0;
  int value = 0;
  for (length = 1; length <= kMaxCodeLength; ++length) {
    value |= static_cast<int>((ahead >> (length - 1)) & 1);
    const int count = code.count[length];
    if (value - first < count) return code.symbols[static_cast<std::size_t>(index + value - first)];
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return -1;
}

// The next symbol, or -1 when the bits are no code. Needs a refilled stream.
[[gnu::always_inline]] inline int Decode(BitStream& bits, const HuffmanCode& code) {
  const HuffmanCode::Entry entry = code.table[bits.Peek(kTableBits)];
  if (entry.length != 0) [[likely]] {
    bits.Drop(entry.length);
    return entry.symbol;
  }
  unsigned length = 0;
  const int symbol = DecodeLong(bits.Peek(kMaxCodeLength), code, length);
  if (symbol >= 0) bits.Drop(length);
  return symbol;
}

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                             193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// A block's codes up to its end code, counting the bytes they stand for. It walks a copy of the
// stream, held in registers, and hands the position back at the end.
bool SkipCodes(BitStream& stream, const HuffmanCode& literals, const HuffmanCode& distances, std::uint64_t& produced) {
  BitStream bits = stream;
  std::uint64_t count = produced;
  for (;;) {
    bits.Refill();
    if (bits.LostInZeros()) return false;
    int symbol = Decode(bits, literals);
    // A refill holds 56 bits: room for three literals of the longest code.
    if (symbol < 256 && symbol >= 0) {
      ++count;
      symbol = Decode(bits, literals);
      if (symbol < 256 && symbol >= 0) {
        ++count;
        symbol = Decode(bits, literals);
        if (symbol < 256 && symbol >= 0) {
          ++count;
          continue;
        }
      }
      // A length after literals may need more bits than are left.
      if (symbol > 256) bits.Refill();
    }
    if (symbol < 0) return false;
    if (symbol == 256) {
      stream = bits;
      produced = count;
      return !bits.Overran();
    }
    const int lengthCode = symbol - 257;
    if (lengthCode >= 29) return false;
    const std::uint32_t length = kLengthBase[lengthCode] + bits.Take(kLengthExtra[lengthCode]);
    const int distanceCode = Decode(bits, distances);
    if (distanceCode < 0 || distanceCode >= 30) return false;
    const std::uint32_t distance = kDistanceBase[distanceCode] + bits.Take(kDistanceExtra[distanceCode]);
    if (distance > count) return false;  // before the stream's start
    count += length;
  }
}

struct FixedCodes {
  FixedCodes() {
    std::uint8_t lengths[kMaxLiteralCodes + kMaxDistanceCodes];
    std::memset(lengths, 8, 144);
    std::memset(lengths + 144, 9, 112);
    std::memset(lengths + 256, 7, 24);
    std::memset(lengths + 280, 8, 8);
    std::memset(lengths + kMaxLiteralCodes, 5, kMaxDistanceCodes);
    Build(literals, lengths, kMaxLiteralCodes);
    Build(distances, lengths + kMaxLiteralCodes, kMaxDistanceCodes);
  }
  HuffmanCode literals;
  HuffmanCode distances;
};

bool ReadDynamicCodes(BitStream& bits, HuffmanCode& literals, HuffmanCode& distances) {
  bits.Refill();
  const unsigned literalCount = bits.Take(5) + 257;
  const unsigned distanceCount = bits.Take(5) + 1;
  const unsigned lengthCodeCount = bits.Take(4) + 4;
  if (literalCount > 286 || distanceCount > kMaxDistanceCodes) return false;
  constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  std::uint8_t lengthLengths[19] = {};
  for (unsigned i = 0; i < lengthCodeCount; ++i) {
    bits.Refill();
    lengthLengths[kOrder[i]] = static_cast<std::uint8_t>(bits.Take(3));
  }
  HuffmanCode lengthCode;
  if (!Build(lengthCode, lengthLengths, 19)) return false;
  std::uint8_t lengths[kMaxLiteralCodes + kMaxDistanceCodes] = {};
  const unsigned total = literalCount + distanceCount;
  for (unsigned n = 0; n < total;) {
    bits.Refill();
    if (bits.LostInZeros()) return false;
    const int symbol = Decode(bits, lengthCode);
    if (symbol < 0) return false;
    if (symbol < 16) {
      lengths[n++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    std::uint8_t value = 0;
    unsigned repeat = 0;
    if (symbol == 16) {
      if (n == 0) return false;
      value = lengths[n - 1];
      repeat = 3 + bits.Take(2);
    } else if (symbol == 17) {
      repeat = 3 + bits.Take(3);
    } else {
      repeat = 11 + bits.Take(7);
    }
    if (n + repeat > total) return false;
    while (repeat-- > 0) lengths[n++] = value;
  }
  if (lengths[256] == 0) return false;  // a block needs its end code
  return Build(literals, lengths, literalCount) && Build(distances, lengths + literalCount, distanceCount) &&
         !bits.Overran();
}

}  // namespace

bool WalkDeflateStream(const std::uint8_t* data, std::size_t size, DeflateStreamShape& shape) {
  static const FixedCodes fixed;
  BitStream bits(data, size);
  HuffmanCode literals;
  HuffmanCode distances;
  std::uint64_t produced = 0;
  for (;;) {
    bits.Refill();
    if (bits.LostInZeros()) return false;
    const std::uint64_t start = bits.Position();
    const bool last = bits.Take(1) != 0;
    const unsigned type = bits.Take(2);
    if (type == 0) {
      bits.Drop(static_cast<unsigned>((8 - bits.Position() % 8) % 8));  // to the byte boundary
      const std::uint32_t length = bits.Take(16);
      if ((bits.Take(16) ^ 0xFFFF) != length || bits.Overran()) return false;
      const std::uint64_t at = bits.Position() / 8;
      if (at + length > size) return false;
      bits.Seek(static_cast<std::size_t>(at + length));
      produced += length;
    } else if (type == 1) {
      if (!SkipCodes(bits, fixed.literals, fixed.distances, produced)) return false;
    } else if (type == 2) {
      if (!ReadDynamicCodes(bits, literals, distances) || !SkipCodes(bits, literals, distances, produced)) return false;
    } else {
      return false;
    }
    if (last) {
      shape.lastBlockBit = start;
      shape.endBit = bits.Position();
      shape.dataSize = produced;
      return (shape.endBit + 7) / 8 == size;
    }
  }
}

}  // namespace zipengine
