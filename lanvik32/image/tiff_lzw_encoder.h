#pragma once
// TIFF's LZW, one strip at a time: codes of 9 to 12 bits, most significant bit first, a clear
// code first and when the table fills, the end code last.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lanvik32 {

// The encoder's own error codes; the writer turns any of them into failure.
enum TiffLzwError : int {
  kTiffLzwDone = 0,
  kTiffLzwNoMemory = 2001,
  kTiffLzwNoLock = 2002,
  kTiffLzwLimit = 2500,  // output above its buffer, a code above 12 bits, or a runaway search
};

class TiffLzwEncoder {
 public:
  // Sized for the worst case of strips of `stripBytes`; Error() tells whether that fits.
  explicit TiffLzwEncoder(std::size_t stripBytes);
  int Error() const { return error_; }
  // The strip's codes appended to `out`; an error code, or kTiffLzwDone.
  int EncodeStrip(const std::uint8_t* bytes, std::size_t count, std::string& out);

 private:
  struct Entry {
    std::uint16_t byte;
    std::uint16_t child;    // first child: the root of this string's search tree
    std::uint16_t smaller;  // sibling with a smaller byte
    std::uint16_t larger;
  };
  void ResetDictionary();
  bool PutCode(unsigned code);

  int error_ = kTiffLzwDone;
  std::vector<Entry> dictionary_;
  std::vector<std::uint8_t> output_;
  std::size_t outputBytes_ = 0;
  std::uint32_t bitBuffer_ = 0;
  int bitCount_ = 0;
  unsigned width_ = 9;
  unsigned counter_ = 258;
};

}  // namespace lanvik32
