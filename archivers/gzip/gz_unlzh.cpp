#include "archivers/gzip/gz_unlzh.h"

#include "archivers/decoders/lz_huffman_decoder.h"
#include "archivers/decoders/msb_bit_reader.h"

namespace harrowg9 {
namespace {

// The blocks of LHA -lh5-: an 8192-byte dictionary, 14 position codes, nothing before the start.
constexpr LzHuffmanFormat kScoLzhFormat{8192, 14, 4, 0, false};

}  // namespace

bool UnLzh(GzInput& input, const LzWrite& write) {
  MsbBitReader bits(input);
  return DecodeLzHuffman(bits, kScoLzhFormat, kLzHuffmanUntilEmptyBlock, write);
}

}  // namespace harrowg9
