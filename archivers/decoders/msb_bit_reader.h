#pragma once
// Bits taken from the high end of each byte first, as the pack and LZH formats store them.
// Reading past the end yields zero bits and is remembered, so a decoder can tell a stream
// that ended early.
#include <cstdint>

#include "archivers/decoders/gz_input.h"

namespace harrowg9 {

class MsbBitReader {
 public:
  explicit MsbBitReader(GzInput& input) : input_(input) {}

  // The next `count` bits (at most 24) as a number, the first bit highest.
  std::uint32_t Bits(int count) {
    while (bitCount_ < count) {
      int value = input_.ReadByte();
      if (value < 0) {
        value = 0;
        pastEnd_ = true;
      }
      bits_ = (bits_ << 8) | static_cast<std::uint32_t>(value);
      bitCount_ += 8;
    }
    bitCount_ -= count;
    const std::uint32_t result = (bits_ >> bitCount_) & ((1u << count) - 1);
    bits_ &= (1u << bitCount_) - 1;
    return result;
  }

  std::uint32_t Bit() { return Bits(1); }

  // True once a bit beyond the input's end was asked for.
  bool pastEnd() const { return pastEnd_; }

 private:
  GzInput& input_;
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;
  bool pastEnd_ = false;
};

}  // namespace harrowg9
