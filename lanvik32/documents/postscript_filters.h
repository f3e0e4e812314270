#pragma once
// The data filters a PostScript program reads a picture's samples through: ASCII85Decode,
// ASCIIHexDecode, RunLengthDecode and FlateDecode.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lanvik32 {

// Whether `name` (without its slash) is one of the filters decoded here.
bool KnownPostScriptFilter(std::string_view name);

// The bytes `data` gives through the filters in order, each applied to the previous one's
// output; at most `limit` bytes come out. A filter ends its output at its end-of-data mark, at the
// end of its input or at the first byte it cannot decode.
std::string DecodePostScriptData(std::string_view data, const std::vector<std::string>& filters, std::size_t limit);

}  // namespace lanvik32
