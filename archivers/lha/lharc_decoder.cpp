/*
 * Decodes two formats that share one scheme: a flag tells a literal from a match, and a match
 * gives a ring position and a length. LharcRing stores each byte in the dictionary and in a
 * pending buffer, which goes to the write callback whenever it is full, so a decoder must end with
 * Flush to send the rest. Input that ends early sets the last error here; a failed write just
 * returns false.
 */
#include "archivers/lha/lharc_decoder.h"

#include <vector>

#include "archivers/decoders/msb_bit_reader.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

bool Fail() {
  platform::SetLastError(platform::ERROR_INVALID_DATA);
  return false;
}

// A dictionary ring written from a starting place; it goes out whenever the ring has taken
// its size in new bytes and at the end.
class LharcRing {
 public:
  // The ring size must be a power of two for the mask to wrap positions. `bytes_` must stay
  // declared before `mask_`, which is computed from it, and `write` is kept by reference, so it
  // must outlive the ring.
  LharcRing(std::vector<std::uint8_t> preset, std::size_t start, const LzWrite& write)
      : bytes_(std::move(preset)), mask_(bytes_.size() - 1), at_(start), write_(write) {
    pending_.reserve(bytes_.size());
  }

  bool Put(std::uint8_t byte) {
    bytes_[at_] = byte;
    at_ = (at_ + 1) & mask_;
    pending_.push_back(byte);
    return pending_.size() < bytes_.size() || Flush();
  }

  // Byte by byte, so a match may overlap the bytes it produces.
  bool Copy(std::size_t from, int length, std::uint64_t& left) {
    // `left` falls with each byte, so a match that runs past the member's size is cut short there.
    for (int n = 0; n < length && left > 0; ++n, --left)
      if (!Put(bytes_[(from + static_cast<std::size_t>(n)) & mask_])) return false;
    return true;
  }

  bool Flush() {
    const bool written = pending_.empty() || write_(pending_.data(), pending_.size());
    pending_.clear();
    return written;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t mask_;
  std::size_t at_;
  std::vector<std::uint8_t> pending_;
  const LzWrite& write_;
};

constexpr std::size_t kLzsSize = 2048;
constexpr std::size_t kLzsLongest = 17;
constexpr int kLzsShortest = 2;
constexpr std::size_t kLz5Size = 4096;
constexpr std::size_t kLz5Longest = 18;
constexpr int kLz5Shortest = 3;

// The -lz5- dictionary before the first byte: runs of each byte value, the values up, the
// values down, zeros and blanks.
std::vector<std::uint8_t> Lz5Preset() {
  std::vector<std::uint8_t> preset;
  preset.reserve(kLz5Size);
  for (int value = 0; value < 256; ++value) preset.insert(preset.end(), 13, static_cast<std::uint8_t>(value));
  for (int value = 0; value < 256; ++value) preset.push_back(static_cast<std::uint8_t>(value));
  for (int value = 255; value >= 0; --value) preset.push_back(static_cast<std::uint8_t>(value));
  preset.insert(preset.end(), 128, 0);
  // The runs so far take 3328 + 256 + 256 + 128 = 3968 bytes and these 110 blanks reach 4078,
  // where the first output byte lands; the resize fills the last 18 places with zeros.
  preset.insert(preset.end(), 128 - kLz5Longest, ' ');
  preset.resize(kLz5Size, 0);
  return preset;
}

}  // namespace

bool DecodeLzs(GzInput& input, std::uint64_t length, const LzWrite& write) {
  MsbBitReader bits(input);
  LharcRing ring(std::vector<std::uint8_t>(kLzsSize, ' '), kLzsSize - kLzsLongest, write);
  std::uint64_t left = length;
  while (left > 0) {
    if (bits.Bit() == 1) {
      const std::uint32_t byte = bits.Bits(8);
      // Tested before the byte is stored, so bits from beyond the input do not reach the output.
      if (bits.pastEnd()) return Fail();
      if (!ring.Put(static_cast<std::uint8_t>(byte))) return false;
      --left;
      continue;
    }
    // Eleven bits address all 2048 places, and four bits plus 2 give lengths from 2 to 17.
    const std::uint32_t from = bits.Bits(11);
    const int matchLength = static_cast<int>(bits.Bits(4)) + kLzsShortest;
    if (bits.pastEnd()) return Fail();
    if (!ring.Copy(from, matchLength, left)) return false;
  }
  return ring.Flush();
}

bool DecodeLz5(GzInput& input, std::uint64_t length, const LzWrite& write) {
  LharcRing ring(Lz5Preset(), kLz5Size - kLz5Longest, write);
  std::uint64_t left = length;
  int flags = 0, flagsLeft = 0;
  while (left > 0) {
    if (flagsLeft == 0) {
      flags = input.ReadByte();
      flagsLeft = 8;
      if (flags < 0) return Fail();
    }
    // Flags are used from the lowest bit up: 0x05 makes the first and third items literals and the
    // other six matches.
    const bool literal = (flags & 1) != 0;
    flags >>= 1;
    --flagsLeft;
    const int first = input.ReadByte();
    if (first < 0) return Fail();
    if (literal) {
      if (!ring.Put(static_cast<std::uint8_t>(first))) return false;
      --left;
      continue;
    }
    const int second = input.ReadByte();
    if (second < 0) return Fail();
    // The second byte's upper half supplies bits 8 to 11 of the position and its lower half the
    // length: 0x34, 0x12 means place 0x134 and 2 + 3 = 5 bytes.
    const std::size_t from = static_cast<std::size_t>(first) | (static_cast<std::size_t>(second & 0xF0) << 4);
    if (!ring.Copy(from, (second & 0x0F) + kLz5Shortest, left)) return false;
  }
  return ring.Flush();
}

}  // namespace harrowg9
