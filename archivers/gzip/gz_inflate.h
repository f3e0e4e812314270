#pragma once
// Inflate of one gzip member: the deflate data after its header, then its trailer.
#include "archivers/decoders/gz_input.h"
#include "archivers/decoders/lz_window.h"

namespace harrowg9 {

// Writes the member's data and checks the trailer's CRC-32 and length (modulo 2^32). False on
// damaged or truncated data, a trailer mismatch or a failed write (last error set).
bool InflateMember(GzInput& input, const LzWrite& write);

}  // namespace harrowg9
