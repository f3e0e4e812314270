#pragma once
// Unix compress (LZW, magic 1F 9D): the data after the two magic bytes.
#include "archivers/decoders/gz_input.h"
#include "archivers/decoders/lz_window.h"

namespace harrowg9 {

// Writes the decoded data. False (last error set) on a code width above 16, a first code that
// is not a byte, a code beyond the next free one, or a failed write. The format has no check
// value, so damage elsewhere cannot be told.
bool UnLzw(GzInput& input, const LzWrite& write);

}  // namespace harrowg9
