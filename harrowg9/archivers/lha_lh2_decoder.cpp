#include "harrowg9/archivers/lha_lh2_decoder.h"

#include "harrowg9/archivers/lha_dynamic_huffman.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

constexpr std::uint32_t kWindowSize = 1u << 13;
constexpr int kCopyLengthBase = 253;
constexpr std::uint8_t kBlank = ' ';

}  // namespace

bool DecodeLh2(GzInput& input, std::uint64_t length, const LzWrite& write) {
  MsbBitReader bits(input);
  LhaDynamicHuffman codes(kWindowSize);
  LzWindow window(kWindowSize, kBlank, true, write);
  std::uint64_t left = length;
  while (left > 0 && !bits.pastEnd() && codes.intact()) {
    const int code = codes.DecodeLiteral(bits);
    if (bits.pastEnd()) break;
    if (code < 256) {
      if (!window.Put(static_cast<std::uint8_t>(code))) return false;
      --left;
      continue;
    }
    const std::uint32_t distance = codes.DecodePosition(bits, length - left);
    if (bits.pastEnd() || !codes.intact()) break;
    if (!window.Copy(distance, code - kCopyLengthBase, left)) return false;
  }
  if (left > 0) {
    platform::SetLastError(platform::ERROR_INVALID_DATA);
    return false;
  }
  return window.Flush();
}

}  // namespace harrowg9
