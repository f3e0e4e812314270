/*
 * Turns single uuencoded lines into bytes with no state kept between calls; the count in the
 * leading character, not the length of the line, decides how many bytes come out.
 */
#include "archivers/mail/uue_line.h"

namespace harrowg9 {
namespace {

// Positions past the end read as a blank, which gives 0; a backtick gives 0 too, since (96 - 32) &
// 0x3F is 0.
std::uint8_t SixBits(std::string_view line, std::size_t at) {
  const char c = at < line.size() ? line[at] : ' ';
  return static_cast<std::uint8_t>((static_cast<unsigned char>(c) - 32) & 0x3F);
}

}  // namespace

std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

int UueLineByteCount(std::string_view line) { return line.empty() ? 0 : SixBits(line, 0); }

std::vector<std::uint8_t> DecodeUueLine(std::string_view line) {
  const int count = UueLineByteCount(line);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(count) + 2);
  for (std::size_t at = 1; static_cast<int>(bytes.size()) < count; at += 4) {
    // For "#86)C" the count is 3 and the values 24, 22, 9, 35 join to 0x616263, "abc".
    const std::uint32_t group = (std::uint32_t{SixBits(line, at)} << 18) |
                                (std::uint32_t{SixBits(line, at + 1)} << 12) |
                                (std::uint32_t{SixBits(line, at + 2)} << 6) | SixBits(line, at + 3);
    for (int shift = 16; shift >= 0 && static_cast<int>(bytes.size()) < count; shift -= 8)
      bytes.push_back(static_cast<std::uint8_t>(group >> shift));
  }
  return bytes;
}

}  // namespace harrowg9
