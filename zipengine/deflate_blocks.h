#pragma once
// Walks a raw deflate stream block by block without writing out its data: decoding the codes
// alone tells where each block begins and how many bytes the stream holds, at a fraction of the
// cost of inflating it.
#include <cstddef>
#include <cstdint>

namespace zipengine {

struct DeflateStreamShape {
  std::uint64_t lastBlockBit = 0;  // where the block marked as the last begins, in bits
  std::uint64_t endBit = 0;        // just after that block's end code, in bits
  std::uint64_t dataSize = 0;      // the bytes the stream inflates to
};

// False when `data` is not one complete, valid deflate stream ending in its last `size` bytes
// (a last block, then at most the bits that fill its final byte).
bool WalkDeflateStream(const std::uint8_t* data, std::size_t size, DeflateStreamShape& shape);

}  // namespace zipengine
