#pragma once
// The methods CLHA::Decode knows.
#include <string_view>

namespace harrowg9 {

// True for the methods CLHA::Decode knows: -lh0-, -lz4- (stored), -lzs-, -lz5- and -lh1- to
// -lh7-.
bool IsLhaMethodSupported(std::string_view method);

}  // namespace harrowg9
