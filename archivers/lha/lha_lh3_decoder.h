#pragma once
// LHA's -lh3- method: static Huffman blocks over an 8 KB window that starts filled with blanks.
// Each block has a 16-bit code count; the lengths of its 286 literal/length codes (per code a
// 0-bit for unused, or a 1-bit and length - 1 in 4 bits; lengths 1, 1, 1 at the start mean a
// single code given in the next 9 bits); then a 0-bit for the fixed position code, or a 1-bit
// and the 4-bit lengths of the 128 position codes (1, 1, 1 first: a single code in 7 bits).
// Literal/length code 285 is followed by 8 bits that are added to it; a position code by its
// six low bits.
#include <cstdint>

#include "archivers/decoders/gz_input.h"
#include "archivers/decoders/lz_window.h"

namespace harrowg9 {

// Writes `length` decoded bytes; false (last error set) on input that ends early, damaged data
// or a failed write.
bool DecodeLh3(GzInput& input, std::uint64_t length, const LzWrite& write);

}  // namespace harrowg9
