#pragma once
// SCO compress -H (static Huffman LZ with an 8192-byte dictionary, magic 1F A0): the data
// after the two magic bytes.
#include "archivers/decoders/gz_input.h"
#include "archivers/decoders/lz_window.h"

namespace harrowg9 {

// Writes the decoded data. False (last error set) when a table cannot be built (its lengths do
// not fill the code space exactly), a code or count is out of range, a copy reaches before the
// start of the data, the input ends inside a block, or a write fails. The format has no check
// value, so damage elsewhere cannot be told.
bool UnLzh(GzInput& input, const LzWrite& write);

}  // namespace harrowg9
