#include "archivers/decoders/lz_huffman_decoder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "archivers/decoders/gz_input.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

// Packs a text of '0' and '1' into bytes, first bit highest.
std::string PackBits(const std::string& bits) {
  std::string bytes((bits.size() + 7) / 8, '\0');
  for (std::size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') bytes[i / 8] = static_cast<char>(bytes[i / 8] | (0x80 >> (i % 8)));
  return bytes;
}

TEST(ArjFastDecoder, FailedWriteKeepsItsOwnError) {
  // One literal, then copies of 256 bytes from distance 0 until the window must be written.
  constexpr std::uint32_t kWindowSize = 26624;
  std::string bits = "0" "01111000";
  constexpr int kCopies = 104;
  for (int n = 0; n < kCopies; ++n) bits += "1111111" "1111111" "0" "000000000";
  std::istringstream stream(PackBits(bits));
  GzInput input(stream);
  MsbBitReader reader(input);
  const auto diskFull = [](const std::uint8_t*, std::size_t) {
    platform::SetLastError(platform::ERROR_DISK_FULL);
    return false;
  };
  EXPECT_FALSE(DecodeArjFast(reader, kWindowSize, 1 + kCopies * 256, diskFull));
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_DISK_FULL);
}

}  // namespace
}  // namespace harrowg9
