#include "harrowg9/archivers/gz_unlzh.h"

#include "harrowg9/archivers/lz_huffman_decoder.h"
#include "harrowg9/archivers/msb_bit_reader.h"

namespace harrowg9 {
namespace {

// The blocks of LHA -lh5-: an 8192-byte dictionary, 14 position codes, nothing before the start.
constexpr LzHuffmanFormat kScoLzhFormat{8192, 14, 4, 0, false};

}  // namespace

bool UnLzh(GzInput& input, MemberOutput& output) {
  MsbBitReader bits(input);
  const auto write = [&output](const std::uint8_t* data, std::size_t size) {
    return output.Write(data, size);
  };
  return DecodeLzHuffman(bits, kScoLzhFormat, kLzHuffmanUntilEmptyBlock, write);
}

}  // namespace harrowg9
