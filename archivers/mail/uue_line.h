#pragma once
// The uuencode line rule shared by uuencoded files and uuencoded mail bodies: the first
// character gives the line's byte count, each further group of four characters three bytes,
// every character standing for six bits ((character - 32) mod 64).
#include <cstdint>
#include <string_view>
#include <vector>

namespace harrowg9 {

// The line without the CR and LF characters that end it.
std::string_view WithoutLineEnd(std::string_view line);

// The byte count a data line announces (0 for an empty line).
int UueLineByteCount(std::string_view line);

// The bytes of one data line (without its line end); a line shorter than its count needs is
// read as padded with blanks.
std::vector<std::uint8_t> DecodeUueLine(std::string_view line);

}  // namespace harrowg9
