#pragma once
// The LArc methods found in LHA archives: -lzs- (2 KB dictionary, a flag bit per item) and
// -lz5- (4 KB dictionary preset with a fixed pattern, a flag byte per eight items). Matches
// name an absolute place in the dictionary ring.
#include <cstdint>

#include "archivers/decoders/gz_input.h"
#include "archivers/decoders/lz_window.h"

namespace harrowg9 {

// Writes `length` decoded bytes; false (last error set) on input that ends early or a failed
// write.
bool DecodeLzs(GzInput& input, std::uint64_t length, const LzWrite& write);
bool DecodeLz5(GzInput& input, std::uint64_t length, const LzWrite& write);

}  // namespace harrowg9
