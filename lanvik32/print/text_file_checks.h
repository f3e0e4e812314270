#pragma once
// What the text printers check of a file before they lay it out.
#include <string_view>

namespace lanvik32 {

// 1 when, among the first 512 bytes, at some byte that is 0 or has its high bit set such bytes
// are at least as many as the others up to there; 0 otherwise and for a file that cannot be
// opened.
int LooksBinary(std::string_view path);

// The line end of a text file: 10 when its first 1024 bytes hold a line feed, else 13 when they
// hold a carriage return, else 10 (also for a file that cannot be opened).
int DetectLineEnd(std::string_view path);

}  // namespace lanvik32
