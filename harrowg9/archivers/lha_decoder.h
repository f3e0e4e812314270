#pragma once
// Decoding one LHA member by its method id.
#include <cstdint>
#include <istream>
#include <string_view>

#include "harrowg9/archivers/lha_header.h"
#include "harrowg9/archivers/lz_window.h"

namespace harrowg9 {

// True for the methods DecodeLhaMember knows: -lh0-, -lz4- (stored), -lzs-, -lz5- and -lh1- to
// -lh7-.
bool IsLhaMethodSupported(std::string_view method);

// Reads the member's packed data from the stream (positioned at them) and writes its original
// size in decoded bytes. False (last error set) on damaged or short data or a failed write.
bool DecodeLhaMember(std::istream& in, const LhaHeader& header, const LzWrite& write);

}  // namespace harrowg9
