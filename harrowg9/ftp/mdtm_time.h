#pragma once
// The server's file time as an "MDTM" answer gives it: UTC digits "YYYYMMDDhhmmss".
#include <cstdint>
#include <ctime>
#include <string>

namespace harrowg9 {

// The C time of the answer; -1 when the text is no time. Years printed as "19" followed by the
// years since 1900 ("19101" for 2001) are read as such.
std::int64_t ParseMdtmTime(const std::string& text);

// The C time at which the broken-down fields are UTC; -1 when they name no time.
std::int64_t MakeUtcTime(std::tm broken);

}  // namespace harrowg9
