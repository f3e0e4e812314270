#pragma once
// pack (static Huffman, magic 1F 1E): the data after the two magic bytes.
#include "archivers/decoders/gz_input.h"
#include "archivers/decoders/lz_window.h"

namespace harrowg9 {

// Writes the decoded data. False (last error set) when the tree breaks the format's limits or
// is not a complete tree, the data ends before the end code, the end code comes before or after
// the stored length is reached, or a write fails.
bool Unpack(GzInput& input, const LzWrite& write);

}  // namespace harrowg9
