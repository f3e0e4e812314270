#include "zipengine/deflate_blocks.h"

#include <algorithm>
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
  // False when the stream has been read so far past its end that every bit ahead is made up: a
  // damaged stream read on.
  [[nodiscard]] bool Refill() {
    if (next_ + 8 <= size_) [[likely]] {
      std::uint64_t word;
      std::memcpy(&word, data_ + next_, sizeof word);
      buffer_ |= word << held_;
      next_ += (63 - held_) >> 3;
      held_ |= 56;
      return true;
    }
    while (held_ <= 56) {
      const std::uint64_t byte = next_ < size_ ? data_[next_] : 0;
      buffer_ |= byte << held_;
      ++next_;
      held_ += 8;
    }
    return next_ <= size_ + 8;
  }
  // The buffered bits, the next one lowest.
  std::uint64_t Ahead() const { return buffer_; }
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
constexpr std::size_t kMaxLiteralCodes = 288;
constexpr std::size_t kMaxDistanceCodes = 30;
constexpr std::size_t kLengthCodes = 19;

// A table entry stands for a symbol worth `base` plus the extra bits that follow its code (a count
// of bytes, a distance or a code length), or, with kSpecial, for the end code, a link to a
// second-level table or bits that are no code. A literal/length entry that is neither special nor
// kMatch is plain: it stands for all its bytes, a literal's one or a whole match's, whose length
// and distance codes its bits hold and whose distance it carries (see JoinMatches).
//   bits 0-5    the code's and its extra bits' length together, lowest for a plain shift
//   bits 8-11   the extra bits' count (a link: its second-level table's width)
//   bits 16-30  the base (a link: its second-level table's start)
//   bits 32-47  a whole match's farthest distance; its extra bits end the entry's bits
using TableEntry = std::uint64_t;
constexpr std::uint32_t kMatch = 1u << 6;  // a length: its distance follows
constexpr std::uint32_t kLink = 1u << 7;   // to a second-level table for longer codes
constexpr unsigned kExtraShift = 8;
constexpr std::uint32_t kEnd = 1u << 12;  // the block's end code
constexpr unsigned kBaseShift = 16;
constexpr std::uint32_t kSpecial = 1u << 31;
constexpr unsigned kFarthestShift = 32;

constexpr TableEntry Entry(unsigned codeLength, unsigned extraCount, std::uint32_t base, std::uint32_t flags) {
  return (codeLength + extraCount) | extraCount << kExtraShift | base << kBaseShift | flags;
}
// Tested on the entry's low word, as the walk's loop tests it at every code.
constexpr bool Plain(TableEntry entry) { return (static_cast<std::uint32_t>(entry) & (kSpecial | kMatch)) == 0; }
constexpr unsigned TotalLength(TableEntry entry) { return entry & 63; }
constexpr unsigned ExtraCount(TableEntry entry) { return (entry >> kExtraShift) & 15; }
constexpr std::uint32_t Base(TableEntry entry) { return (entry >> kBaseShift) & 0x7FFF; }
constexpr std::uint32_t ExtraMask(TableEntry entry) { return (1u << ExtraCount(entry)) - 1; }
// The extra bits, from `ahead`: the stream's bits from the entry's code on.
constexpr std::uint32_t ExtraBits(TableEntry entry, std::uint64_t ahead) {
  return static_cast<std::uint32_t>(ahead >> (TotalLength(entry) - ExtraCount(entry))) & ExtraMask(entry);
}
constexpr std::uint32_t Value(TableEntry entry, std::uint64_t ahead) { return Base(entry) + ExtraBits(entry, ahead); }
constexpr std::uint32_t FarthestDistance(TableEntry entry) { return static_cast<std::uint32_t>(entry >> kFarthestShift); }
constexpr std::uint32_t CarriedDistance(TableEntry entry, std::uint64_t ahead) {
  return FarthestDistance(entry) - ExtraMask(entry) + ExtraBits(entry, ahead);
}

// A canonical code: codes up to kBits long are looked up at once; a longer one through a link to a
// second-level table, indexed by its bits after the first kBits, sized for the longest code there.
template <unsigned kBits, std::size_t kSymbols, unsigned kLongest = kMaxCodeLength>
struct DecodingTable {
  static constexpr unsigned kFirstBits = kBits;
  static constexpr unsigned kFirstSize = 1u << kBits;
  // Every second-level table holds a code as long as the table is wide, so at most one per symbol.
  std::array<TableEntry, kFirstSize + (kLongest > kBits ? kSymbols << (kLongest - kBits) : 0)> entries;

  TableEntry First(std::uint64_t ahead) const { return entries[ahead & (kFirstSize - 1)]; }
  TableEntry Second(TableEntry link, std::uint64_t ahead) const { return entries[Value(link, ahead)]; }
  // Needs a refilled stream; the entry has no link.
  TableEntry Lookup(std::uint64_t ahead) const {
    const TableEntry entry = First(ahead);
    if (entry & kLink) [[unlikely]] return Second(entry, ahead);
    return entry;
  }
};

// The `length` low bits of `code` in reverse order: codes are stored first bit highest, read first
// bit lowest.
unsigned Reversed(unsigned code, unsigned length) {
  code = ((code & 0x5555) << 1) | ((code >> 1) & 0x5555);
  code = ((code & 0x3333) << 2) | ((code >> 2) & 0x3333);
  code = ((code & 0x0F0F) << 4) | ((code >> 4) & 0x0F0F);
  code = ((code & 0x00FF) << 8) | ((code >> 8) & 0x00FF);
  return code >> (16 - length);
}

// False when the lengths describe more codes than there is room for. Bits that are no code (the
// code may be incomplete) look up as kSpecial alone. `reversedCodes`, if given, gets each symbol's
// code as the stream holds it, first bit lowest.
template <class Table, class EntryOf>
bool Build(Table& table, const std::uint8_t* lengths, std::size_t symbolCount, EntryOf entryOf,
           std::uint16_t* reversedCodes = nullptr) {
  constexpr unsigned kBits = Table::kFirstBits;
  std::array<std::uint16_t, kMaxCodeLength + 1> count{};
  for (std::size_t s = 0; s < symbolCount; ++s) ++count[lengths[s]];
  count[0] = 0;
  int left = 1;
  for (unsigned length = 1; length <= kMaxCodeLength; ++length) {
    left = left * 2 - count[length];
    if (left < 0) return false;
  }
  std::array<std::uint16_t, kMaxCodeLength + 2> offset{};
  for (unsigned length = 1; length <= kMaxCodeLength; ++length) offset[length + 1] = offset[length] + count[length];
  std::array<std::uint16_t, kMaxLiteralCodes> symbols;  // by code length, then symbol
  for (std::size_t s = 0; s < symbolCount; ++s) {
    if (lengths[s] != 0) symbols[offset[lengths[s]]++] = static_cast<std::uint16_t>(s);
  }
  auto& entries = table.entries;
  if (left != 0) std::fill_n(entries.begin(), Table::kFirstSize, kSpecial);  // a complete code covers every entry
  struct LongCode {
    unsigned reversed;
    unsigned length;
    TableEntry entry;
  };
  std::array<LongCode, kMaxLiteralCodes> longCodes;
  std::size_t longCount = 0;
  unsigned next = 0;
  std::size_t k = 0;
  for (unsigned length = 1; length <= kMaxCodeLength; ++length, next <<= 1) {
    for (unsigned i = 0; i < count[length]; ++i, ++k, ++next) {
      const unsigned reversed = Reversed(next, length);
      const TableEntry entry = entryOf(symbols[k], length);
      if (reversedCodes != nullptr) reversedCodes[symbols[k]] = static_cast<std::uint16_t>(reversed);
      if (length > kBits) {
        longCodes[longCount++] = {reversed, length, entry};
        continue;
      }
      for (unsigned at = reversed; at < Table::kFirstSize; at += 1u << length) entries[at] = entry;
    }
  }
  // Codes sharing their first kBits bits follow one another, the longest last.
  std::size_t free = Table::kFirstSize;
  for (std::size_t first = 0; first < longCount;) {
    const unsigned prefix = longCodes[first].reversed & (Table::kFirstSize - 1);
    std::size_t end = first;
    while (end < longCount && (longCodes[end].reversed & (Table::kFirstSize - 1)) == prefix) ++end;
    const unsigned width = longCodes[end - 1].length - kBits;
    entries[prefix] = Entry(kBits, width, static_cast<std::uint32_t>(free), kSpecial | kLink);
    std::fill_n(entries.begin() + static_cast<std::ptrdiff_t>(free), 1u << width, kSpecial);
    for (; first < end; ++first) {
      const LongCode& code = longCodes[first];
      for (unsigned at = code.reversed >> kBits; at < 1u << width; at += 1u << (code.length - kBits)) {
        entries[free + at] = code.entry;
      }
    }
    free += 1u << width;
  }
  return true;
}

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                             193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// A literal/length entry's base is the bytes it stands for: a literal's one, a match's length.
using LiteralTable = DecodingTable<11, kMaxLiteralCodes>;
using DistanceTable = DecodingTable<8, kMaxDistanceCodes>;
using LengthCodeTable = DecodingTable<7, kLengthCodes, 7>;

TableEntry LiteralEntry(unsigned symbol, unsigned length) {
  if (symbol < 256) return Entry(length, 0, 1, 0);
  if (symbol == 256) return Entry(length, 0, 0, kSpecial | kEnd);
  if (symbol - 257 < std::size(kLengthBase)) return Entry(length, kLengthExtra[symbol - 257], kLengthBase[symbol - 257], kMatch);
  return kSpecial;
}

// Fixed codes' distance symbols 30 and 31 are left out of their code, so they read as no code.
TableEntry DistanceEntry(unsigned symbol, unsigned length) {
  return Entry(length, kDistanceExtra[symbol], kDistanceBase[symbol], 0);
}

TableEntry LengthCodeEntry(unsigned symbol, unsigned length) { return Entry(length, 0, symbol, 0); }

// Makes each first-level entry of a length whose extra bits and distance code its bits hold stand
// for the whole match, so that such a match takes one look-up, as a literal does. `lengths` holds
// the literal/length code's lengths, then the distance code's; `reversedCodes` likewise the codes.
void JoinMatches(LiteralTable& literals, const std::uint8_t* lengths, const std::uint16_t* reversedCodes,
                 std::size_t literalCount, std::size_t distanceCount) {
  constexpr unsigned kBits = LiteralTable::kFirstBits;
  struct ShortDistance {
    unsigned length;
    unsigned reversed;
    unsigned extraCount;
    TableEntry farthest;
  };
  std::array<ShortDistance, kMaxDistanceCodes> shortDistances;  // by code length
  std::size_t shortCount = 0;
  for (unsigned length = 1; length < kBits; ++length) {
    for (std::size_t symbol = 0; symbol < distanceCount; ++symbol) {
      if (lengths[literalCount + symbol] != length) continue;
      const unsigned extraCount = kDistanceExtra[symbol];
      shortDistances[shortCount++] = {length, reversedCodes[literalCount + symbol], extraCount,
                                      kDistanceBase[symbol] + (1u << extraCount) - 1u};
    }
  }
  for (std::size_t symbol = 257; symbol < std::min(literalCount, 257 + std::size(kLengthBase)); ++symbol) {
    const unsigned codeLength = lengths[symbol];
    const unsigned extraCount = kLengthExtra[symbol - 257];
    const unsigned lengthBits = codeLength + extraCount;
    if (codeLength == 0 || lengthBits >= kBits) continue;
    for (unsigned extra = 0; extra < 1u << extraCount; ++extra) {
      const unsigned prefix = reversedCodes[symbol] | extra << codeLength;
      for (std::size_t i = 0; i < shortCount && lengthBits + shortDistances[i].length <= kBits; ++i) {
        const ShortDistance& distance = shortDistances[i];
        const TableEntry match = Entry(lengthBits + distance.length, distance.extraCount, kLengthBase[symbol - 257] + extra, 0) |
                                 distance.farthest << kFarthestShift;
        for (unsigned index = prefix | distance.reversed << lengthBits; index < LiteralTable::kFirstSize;
             index += 1u << (lengthBits + distance.length)) {
          literals.entries[index] = match;
        }
      }
    }
  }
}

bool BuildCodes(LiteralTable& literals, DistanceTable& distances, const std::uint8_t* lengths, std::size_t literalCount,
                std::size_t distanceCount) {
  std::uint16_t reversedCodes[kMaxLiteralCodes + kMaxDistanceCodes];
  if (!Build(literals, lengths, literalCount, LiteralEntry, reversedCodes) ||
      !Build(distances, lengths + literalCount, distanceCount, DistanceEntry, reversedCodes + literalCount)) {
    return false;
  }
  JoinMatches(literals, lengths, reversedCodes, literalCount, distanceCount);
  return true;
}

// A block's codes up to its end code, counting the bytes they stand for. It walks a copy of the
// stream, held in registers, and hands the position back at the end.
bool SkipCodes(BitStream& stream, const LiteralTable& literals, const DistanceTable& distances, std::uint64_t& produced) {
  BitStream bits = stream;
  std::uint64_t count = produced;
  if (!bits.Refill()) return false;
  TableEntry entry = literals.First(bits.Ahead());
  for (;;) {
    const std::uint64_t ahead = bits.Ahead();
    if (!Plain(entry)) [[unlikely]] {
      if (entry & kLink) entry = literals.Second(entry, ahead);
      if (entry & kSpecial) {
        if (!(entry & kEnd)) return false;
        bits.Drop(TotalLength(entry));
        stream = bits;
        produced = count;
        return !bits.Overran();
      }
      if (entry & kMatch) {
        bits.Drop(TotalLength(entry));
        const std::uint64_t distanceAhead = bits.Ahead();
        const TableEntry distance = distances.Lookup(distanceAhead);
        if (distance & kSpecial) return false;
        if (Value(distance, distanceAhead) > count) return false;  // before the stream's start
        bits.Drop(TotalLength(distance));
        count += Value(entry, ahead);
        if (!bits.Refill()) return false;
        entry = literals.First(bits.Ahead());
        continue;
      }
    }
    // Past the first 32 KiB no distance reaches before the start: the extra bits need no reading.
    if (FarthestDistance(entry) > count && CarriedDistance(entry, ahead) > count) [[unlikely]] return false;
    count += Base(entry);
    bits.Drop(TotalLength(entry));
    // The next entry is looked up before the refill, which it need not wait for: at most 24 of the
    // 56 bits are gone.
    entry = literals.First(bits.Ahead());
    if (!bits.Refill()) return false;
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
    BuildCodes(literals, distances, lengths, kMaxLiteralCodes, kMaxDistanceCodes);
  }
  LiteralTable literals;
  DistanceTable distances;
};

bool ReadDynamicCodes(BitStream& bits, LiteralTable& literals, DistanceTable& distances) {
  if (!bits.Refill()) return false;
  const unsigned literalCount = bits.Take(5) + 257;
  const unsigned distanceCount = bits.Take(5) + 1;
  const unsigned lengthCodeCount = bits.Take(4) + 4;
  if (literalCount > 286 || distanceCount > kMaxDistanceCodes) return false;
  constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  std::uint8_t lengthLengths[kLengthCodes] = {};
  for (unsigned i = 0; i < lengthCodeCount; ++i) {
    if (!bits.Refill()) return false;
    lengthLengths[kOrder[i]] = static_cast<std::uint8_t>(bits.Take(3));
  }
  LengthCodeTable lengthCode;
  if (!Build(lengthCode, lengthLengths, kLengthCodes, LengthCodeEntry)) return false;
  std::uint8_t lengths[kMaxLiteralCodes + kMaxDistanceCodes] = {};
  const unsigned total = literalCount + distanceCount;
  for (unsigned n = 0; n < total;) {
    if (!bits.Refill()) return false;
    const TableEntry entry = lengthCode.Lookup(bits.Ahead());
    if (entry & kSpecial) return false;
    bits.Drop(TotalLength(entry));
    const std::uint32_t symbol = Base(entry);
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
  return BuildCodes(literals, distances, lengths, literalCount, distanceCount) && !bits.Overran();
}

}  // namespace

bool WalkDeflateStream(const std::uint8_t* data, std::size_t size, DeflateStreamShape& shape) {
  static const FixedCodes fixed;
  BitStream bits(data, size);
  LiteralTable literals;
  DistanceTable distances;
  std::uint64_t produced = 0;
  for (;;) {
    if (!bits.Refill()) return false;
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
