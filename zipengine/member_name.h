#pragma once
// The text of a stored member name. Names flagged as UTF-8, and names from Unix hosts, are
// UTF-8 already; names without the flag from MS-DOS and Windows hosts are in code page 437.
#include <cstdint>
#include <string>
#include <string_view>

namespace zipengine {

// True when `stored` is its own UTF-8 form, given the member's general-purpose flags and made-by
// host: as in most archives, where nothing needs to be decoded.
bool StoredNameIsUtf8(std::string_view stored, std::uint16_t flags, std::uint8_t host);

// The UTF-8 form of `stored`, given the member's general-purpose flags and made-by host.
std::string DecodedMemberName(std::string_view stored, std::uint16_t flags, std::uint8_t host);

}  // namespace zipengine
