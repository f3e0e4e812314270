#include "archivers/binhex/binhex_decoder.h"

#include <cstring>

namespace harrowg9 {
namespace {

constexpr char kAlphabet[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
constexpr std::uint8_t kRunMarker = 0x90;

std::uint16_t CrcUpdate(std::uint16_t crc, std::uint8_t byte) {
  crc ^= static_cast<std::uint16_t>(byte << 8);
  for (int bit = 0; bit < 8; ++bit)
    crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  return crc;
}

}  // namespace

int BinHexDecoder::NextSixBits() {
  for (;;) {
    const int c = in_.get();
    if (c == '\r' || c == '\n') continue;
    if (c == std::char_traits<char>::eof() || c == ':' || c == 0) return -1;
    const char* at = std::strchr(kAlphabet, c);
    return at == nullptr ? -1 : static_cast<int>(at - kAlphabet);
  }
}

int BinHexDecoder::NextGroupByte() {
  if (groupPosition_ == groupLength_) {
    if (ended_ || groupLength_ < 3) return -1;
    int sixes[4];
    int have = 0;
    while (have < 4 && (sixes[have] = NextSixBits()) >= 0) ++have;
    if (have < 4) ended_ = true;
    if (have < 2) return -1;
    for (int i = have; i < 4; ++i) sixes[i] = 0;
    const std::uint32_t bits = (static_cast<std::uint32_t>(sixes[0]) << 18) |
                               (static_cast<std::uint32_t>(sixes[1]) << 12) |
                               (static_cast<std::uint32_t>(sixes[2]) << 6) | static_cast<std::uint32_t>(sixes[3]);
    group_[0] = static_cast<std::uint8_t>(bits >> 16);
    group_[1] = static_cast<std::uint8_t>(bits >> 8);
    group_[2] = static_cast<std::uint8_t>(bits);
    groupLength_ = have - 1;  // 4 characters: 3 bytes; 3: 2; 2: 1
    groupPosition_ = 0;
  }
  return group_[groupPosition_++];
}

int BinHexDecoder::ReadByte() {
  int byte;
  if (repeatsLeft_ > 0) {
    --repeatsLeft_;
    byte = lastByte_;
  } else {
    // A run of one adds nothing, so several may follow each other: they are passed over in
    // a loop, as damaged data can hold millions of them.
    for (;;) {
      byte = NextGroupByte();
      if (byte < 0) return -1;
      if (byte != kRunMarker) break;
      const int count = NextGroupByte();
      if (count < 0) return -1;
      if (count == 0) {
        byte = kRunMarker;
        break;
      }
      if (lastByte_ < 0) return -1;  // a run of nothing
      // The previous byte occurs `count` times in all; one is already delivered.
      if (count == 1) continue;
      repeatsLeft_ = count - 2;
      byte = lastByte_;
      break;
    }
  }
  lastByte_ = byte;
  crc_ = CrcUpdate(crc_, static_cast<std::uint8_t>(byte));
  return byte;
}

}  // namespace harrowg9
