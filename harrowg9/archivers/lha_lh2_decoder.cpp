/*
 * Decodes a member by joining dynamic Huffman codes to the shared LZ loop: one callback supplies
 * literals, the other copy distances, and each returns -1 once the codes are no longer intact.
 */
#include "harrowg9/archivers/lha_lh2_decoder.h"

#include "harrowg9/archivers/lha_dynamic_huffman.h"
#include "harrowg9/archivers/lha_lz_loop.h"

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
        // Tested after decoding, so damage met by this very call is reported too.
        const std::uint32_t distance = codes.DecodePosition(bits, produced);
        return codes.intact() ? static_cast<std::int64_t>(distance) : -1;
      });
}

}  // namespace harrowg9
