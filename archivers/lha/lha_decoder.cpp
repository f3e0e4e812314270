/*
 * Turns the packed data of one LHA member into its original bytes, choosing the decoder by the
 * method string in the header. CLHA::Decode first limits the stream to the member's packed size,
 * then passes that input, the original size and the write callback to a copy loop or a decoder.
 * IsLhaMethodSupported answers from the same IsStored and BlockFormat helpers, but names the other
 * five methods itself, so a new method outside those helpers must be added in both places.
 */
#include "archivers/lha/lha_decoder.h"

#include <array>
#include <optional>
#include <vector>

#include "archivers/decoders/adaptive_huffman.h"
#include "archivers/decoders/bounded_stream.h"
#include "archivers/decoders/gz_input.h"
#include "archivers/decoders/huffman_table.h"
#include "archivers/decoders/lz_huffman_decoder.h"
#include "archivers/lha/clha.h"
#include "archivers/lha/lha_lh2_decoder.h"
#include "archivers/lha/lha_lh3_decoder.h"
#include "archivers/lha/lha_lz_loop.h"
#include "archivers/lha/lharc_decoder.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

constexpr std::uint8_t kBlank = ' ';

// The static-Huffman methods: window, position codes and the width of their count.
std::optional<LzHuffmanFormat> BlockFormat(std::string_view method) {
  // A position code is the bit length of the distance, so the 65536-byte window of -lh7- needs
  // codes 0 to 16, which is 17. Counts of 16 and 17 do not fit in four bits, hence the width of 5.
  if (method == "-lh4-") return LzHuffmanFormat{1u << 12, 14, 4, kBlank, true};
  if (method == "-lh5-") return LzHuffmanFormat{1u << 13, 14, 4, kBlank, true};
  if (method == "-lh6-") return LzHuffmanFormat{1u << 15, 16, 5, kBlank, true};
  if (method == "-lh7-") return LzHuffmanFormat{1u << 16, 17, 5, kBlank, true};
  return std::nullopt;
}

bool IsStored(std::string_view method) { return method == "-lh0-" || method == "-lz4-"; }

bool CopyStored(GzInput& input, std::uint64_t length, const LzWrite& write) {
  std::array<std::uint8_t, 2048> piece;
  while (length > 0) {
    // The minimum is taken in 64 bits before narrowing, so a huge length is not cut short. A
    // length of 5000 goes out as 2048, 2048 and 904 bytes.
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(length, piece.size()));
    if (!input.ReadExact(piece.data(), size)) {
      platform::SetLastError(platform::ERROR_HANDLE_EOF);
      return false;
    }
    if (!write(piece.data(), size)) return false;
    length -= size;
  }
  return true;
}

// -lh1-: adaptive Huffman literals and lengths (314 codes, matches of 3 to 60 bytes) over a
// 4 KB window; a match's position is a fixed-table code for its upper six bits and six bits.
bool DecodeLh1(GzInput& input, std::uint64_t length, const LzWrite& write) {
  // 256 byte values plus 58 match lengths, 3 to 60.
  constexpr int kCodes = 314;
  // The counts add up to 64 codes, one for each value of the upper six position bits, and fill the
  // code space exactly. The table is the same for every member, so it is built once.
  static const HuffmanTable positions = [] {
    std::vector<int> lengths;
    for (const auto& [count, bits] : {std::pair{1, 3}, {3, 4}, {8, 5}, {12, 6}, {24, 7}, {16, 8}})
      lengths.insert(lengths.end(), static_cast<std::size_t>(count), bits);
    HuffmanTable table;
    table.Build(lengths);
    return table;
  }();
  MsbBitReader bits(input);
  AdaptiveHuffmanTree codes(kCodes);
  // The position lambda ignores its argument because this table does not change as output grows.
  return DecodeLhaLz(
      bits, 1u << 12, length, write, [&] { return codes.Decode(bits); },
      [&](std::uint64_t) { return LhaDistance(positions.Decode(bits), bits); });
}

}  // namespace

bool IsLhaMethodSupported(std::string_view method) {
  return IsStored(method) || method == "-lzs-" || method == "-lz5-" || method == "-lh1-" || method == "-lh2-" ||
         method == "-lh3-" || BlockFormat(method).has_value();
}

bool CLHA::Decode(std::istream& in, const LhaHeader& header, const LzWrite& write) {
  // Each of these three objects works through the one before it, so the order of declaration
  // matters.
  BoundedStreamBuf bounded(in, header.packedSize);
  std::istream packed(&bounded);
  GzInput input(packed);
  const std::string_view method = header.method;
  if (IsStored(method)) {
    // Stored data is its own output, so unequal sizes mean a damaged header and nothing is
    // written.
    if (header.packedSize != header.originalSize) {
      platform::SetLastError(platform::ERROR_INVALID_DATA);
      return false;
    }
    return CopyStored(input, header.originalSize, write);
  }
  if (method == "-lzs-") return DecodeLzs(input, header.originalSize, write);
  if (method == "-lz5-") return DecodeLz5(input, header.originalSize, write);
  if (method == "-lh1-") return DecodeLh1(input, header.originalSize, write);
  if (method == "-lh2-") return DecodeLh2(input, header.originalSize, write);
  if (method == "-lh3-") return DecodeLh3(input, header.originalSize, write);
  if (const std::optional<LzHuffmanFormat> format = BlockFormat(method)) {
    MsbBitReader bits(input);
    return DecodeLzHuffman(bits, *format, header.originalSize, write);
  }
  platform::SetLastError(platform::ERROR_NOT_SUPPORTED);
  return false;
}

}  // namespace harrowg9
