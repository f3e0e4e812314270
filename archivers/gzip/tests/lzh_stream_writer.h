#pragma once
// Writes SCO compress -H files (magic 1F A0), which no packaged tool makes: greedy LZ matches
// over the 8192-byte dictionary, coded with fixed tables that fill their code spaces exactly
// (literal/length codes 0-1 in 8 bits and 2-509 in 9; position codes 0-1 in 3 bits and 2-13
// in 4). The result is checked against `gzip -dc`, which reads the format.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace harrowg9::test {

class MsbBitWriter {
 public:
  void Put(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      current_ = static_cast<std::uint8_t>((current_ << 1) | ((value >> i) & 1));
      if (++used_ == 8) {
        bytes_.push_back(static_cast<char>(current_));
        current_ = 0;
        used_ = 0;
      }
    }
  }
  std::string Finish() {
    if (used_ > 0) Put(0, 8 - used_);
    return bytes_;
  }

 private:
  std::string bytes_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

struct LzhCode {
  int symbol;            // 0-255 byte, 256+ copy of symbol - 253 bytes
  std::uint32_t distance;  // copy from distance + 1 bytes back
};

// Canonical codes of the fixed tables: two codes one bit shorter, then the rest.
inline void PutLiteral(MsbBitWriter& bits, int symbol) {
  if (symbol < 2) bits.Put(static_cast<std::uint32_t>(symbol), 8);
  else bits.Put(static_cast<std::uint32_t>(symbol + 2), 9);
}
inline void PutPosition(MsbBitWriter& bits, int position) {
  if (position < 2) bits.Put(static_cast<std::uint32_t>(position), 3);
  else bits.Put(static_cast<std::uint32_t>(position + 2), 4);
}

// The tables of one block; `literalTableCount` below 510 makes a literal table that does not
// fill its code space, which a reader must refuse.
inline void PutTables(MsbBitWriter& bits, int literalTableCount = 510) {
  // Code-length code: 12 lengths, symbols 10 and 11 (lengths 8 and 9) one bit each.
  bits.Put(12, 5);
  for (int i = 0; i < 3; ++i) bits.Put(0, 3);
  bits.Put(3, 2);  // three more zeros
  for (int i = 6; i < 10; ++i) bits.Put(0, 3);
  bits.Put(1, 3);
  bits.Put(1, 3);
  // Literal/length lengths: 8 for codes 0-1, 9 for the rest.
  bits.Put(static_cast<std::uint32_t>(literalTableCount), 9);
  for (int i = 0; i < literalTableCount; ++i) bits.Put(i < 2 ? 0 : 1, 1);
  // Position lengths: 3 for codes 0-1, 4 for 2-13.
  bits.Put(14, 4);
  for (int i = 0; i < 14; ++i) bits.Put(i < 2 ? 3 : 4, 3);
}

inline std::vector<LzhCode> LzhParse(const std::string& data) {
  std::vector<LzhCode> codes;
  std::map<std::string, std::size_t> lastSeen;
  for (std::size_t at = 0; at < data.size();) {
    std::size_t bestLength = 0, bestFrom = 0;
    if (at + 3 <= data.size()) {
      const auto found = lastSeen.find(data.substr(at, 3));
      if (found != lastSeen.end() && at - found->second <= 8192) {
        std::size_t length = 0;
        while (at + length < data.size() && length < 256 &&
               data[found->second + length] == data[at + length])
          ++length;
        bestLength = length;
        bestFrom = found->second;
      }
    }
    const std::size_t step = bestLength >= 3 ? bestLength : 1;
    for (std::size_t i = at; i < at + step && i + 3 <= data.size(); ++i) lastSeen[data.substr(i, 3)] = i;
    if (bestLength >= 3)
      codes.push_back({static_cast<int>(bestLength) + 253, static_cast<std::uint32_t>(at - bestFrom - 1)});
    else
      codes.push_back({static_cast<unsigned char>(data[at]), 0});
    at += step;
  }
  return codes;
}

inline void PutCode(MsbBitWriter& bits, const LzhCode& code) {
  PutLiteral(bits, code.symbol);
  if (code.symbol < 256) return;
  int position = 0;
  while ((code.distance >> position) != 0) ++position;
  PutPosition(bits, position);
  if (position > 1) bits.Put(code.distance - (1u << (position - 1)), position - 1);
}

// The whole file, in blocks of at most `blockCodes` codes; a second block may be given a
// broken literal table.
inline std::string MakeLzhFile(const std::string& data, std::size_t blockCodes = 1000,
                               bool breakSecondBlock = false) {
  const std::vector<LzhCode> codes = LzhParse(data);
  MsbBitWriter bits;
  for (std::size_t start = 0, block = 0; start < codes.size(); start += blockCodes, ++block) {
    const std::size_t count = std::min(blockCodes, codes.size() - start);
    bits.Put(static_cast<std::uint32_t>(count), 16);
    PutTables(bits, breakSecondBlock && block == 1 ? 300 : 510);
    for (std::size_t i = start; i < start + count; ++i) PutCode(bits, codes[i]);
  }
  bits.Put(0, 16);
  return std::string("\x1f\xa0", 2) + bits.Finish();
}

}  // namespace harrowg9::test
