#pragma once
// The three layers of BinHex 4.0 data after the ':' that starts them: 64 printable characters
// for six bits each, groups of four characters for three bytes, and runs (0x90 and a count),
// with the 16-bit CRC of the format over the bytes after the runs are expanded.
#include <cstdint>
#include <istream>

namespace harrowg9 {

class BinHexDecoder {
 public:
  explicit BinHexDecoder(std::istream& in) : in_(in) {}

  // The next data byte, or -1 when the data have ended.
  int ReadByte();

  // The CRC of the bytes read since the last ResetCrc (as the format stores it).
  std::uint16_t crc() const { return crc_; }
  void ResetCrc() { crc_ = 0; }

 private:
  int NextSixBits();
  int NextGroupByte();

  std::istream& in_;
  std::uint8_t group_[3] = {};
  int groupPosition_ = 3;
  int groupLength_ = 3;
  bool ended_ = false;
  int lastByte_ = -1;
  int repeatsLeft_ = 0;
  std::uint16_t crc_ = 0;
};

}  // namespace harrowg9
