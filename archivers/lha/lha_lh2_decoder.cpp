/*
 * Runs the shared LZ loop with two callbacks that draw on one bit reader and one pair of adaptive
 * codes.
 */
#include "archivers/lha/lha_lh2_decoder.h"

#include "archivers/lha/lha_dynamic_huffman.h"
#include "archivers/lha/lha_lz_loop.h"

namespace harrowg9 {
namespace {

constexpr std::uint32_t kWindowSize = 1u << 13;

}  // namespace

bool DecodeLh2(GzInput& input, std::uint64_t length, const LzWrite& write) {
  MsbBitReader bits(input);
  LhaDynamicHuffman codes(kWindowSize);
  return DecodeLhaLz(
      bits, kWindowSize, length, write, [&] { return codes.intact() ? codes.DecodeLiteral(bits) : -1; },
      [&](std::uint64_t produced) {
        const int code = codes.DecodePositionCode(bits, produced);
        // Checked after decoding, so broken bookkeeping ends the loop instead of giving a
        // distance.
        return codes.intact() ? LhaDistance(code, bits) : -1;
      });
}

}  // namespace harrowg9
