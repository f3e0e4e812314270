/*
 * Turns bytes into Base64 and back, three bytes to four characters of 6 bits each. Decoding runs
 * through Base64Decoder, which keeps an unfinished group between calls to Feed, so a piece of text
 * may stop anywhere; Finish must follow the last piece to release the bytes still held.
 */
#include "common/base64.h"

#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int AlphabetIndex(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  std::string text;
  text.reserve(4 * ((bytes.size() + 2) / 3));
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // The bytes fill 24 bits from the top, and missing ones stay zero: "Ma" gives 0x4D6100, whose
    // indexes 19, 22 and 4 write "TWE", then one '='.
    std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (left > 2) group |= static_cast<std::uint8_t>(bytes[i + 2]);
    text.push_back(kAlphabet[(group >> 18) & 63]);
    text.push_back(kAlphabet[(group >> 12) & 63]);
    text.push_back(left > 1 ? kAlphabet[(group >> 6) & 63] : '=');
    text.push_back(left > 2 ? kAlphabet[group & 63] : '=');
  }
  return text;
}

std::string DecodeBase64(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  std::string bytes;
  Base64Decoder decoder(Base64Decoder::Outside::Ends);
  decoder.Feed(text, bytes);
  decoder.Finish(bytes);
  return bytes;
}

void Base64Decoder::Feed(std::string_view text, std::string& bytes) {
  for (std::size_t i = 0; i < text.size() && !ended_; ++i) {
    const int value = AlphabetIndex(static_cast<unsigned char>(text[i]));
    if (value < 0) {
      // Finish sets ended_, which stops the loop; in Skipped mode a character other than '=' is
      // passed over and the group goes on.
      if (text[i] == '=' || outside_ == Outside::Ends) Finish(bytes);
      continue;
    }
    group_[static_cast<std::size_t>(have_++)] = value;
    if (have_ < 4) continue;
    bytes.push_back(static_cast<char>((group_[0] << 2) | (group_[1] >> 4)));
    bytes.push_back(static_cast<char>(((group_[1] & 0xF) << 4) | (group_[2] >> 2)));
    bytes.push_back(static_cast<char>(((group_[2] & 0x3) << 6) | group_[3]));
    have_ = 0;
  }
}

void Base64Decoder::Finish(std::string& bytes) {
  if (ended_) return;
  ended_ = true;
  // Two characters hold one byte, three hold two.
  if (have_ >= 2) bytes.push_back(static_cast<char>((group_[0] << 2) | (group_[1] >> 4)));
  // A single leftover character holds only 6 bits, less than a byte, and is dropped.
  if (have_ == 3) bytes.push_back(static_cast<char>(((group_[1] & 0xF) << 4) | (group_[2] >> 2)));
  have_ = 0;
}
