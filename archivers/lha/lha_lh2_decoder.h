#pragma once
// LHA's -lh2- method: adaptive Huffman literals/lengths and positions (lha_dynamic_huffman.h)
// over an 8 KB window that starts filled with blanks.
#include <cstdint>

#include "archivers/decoders/gz_input.h"
#include "archivers/decoders/lz_window.h"

namespace harrowg9 {

// Writes `length` decoded bytes; false (last error set) on input that ends early, damaged data
// or a failed write.
bool DecodeLh2(GzInput& input, std::uint64_t length, const LzWrite& write);

}  // namespace harrowg9
