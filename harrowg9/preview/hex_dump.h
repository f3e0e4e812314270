#pragma once
// What the hex view shows and prints of a document: its dump lines (offset, 16 bytes in hex with
// a "-" between the halves, the bytes as characters), its text sizes, the two status texts, and
// the pages of a printout.
#include <cstdint>
#include <string>

#include "harrowg9/preview/hex_document.h"

namespace harrowg9 {

inline constexpr int kDumpBytesPerLine = 16;
// Characters of a full line: the ruler of a printout is as wide.
inline constexpr int kDumpLineWidth = 81;
inline constexpr char kDumpRuler[] =
    "---------1---------2---------3---------4---------5---------6---------7---------8-";
static_assert(sizeof kDumpRuler - 1 == kDumpLineWidth);

// Text sizes in points.
inline constexpr int kHexInitialTextSize = 10;
inline constexpr int kHexSmallestTextSize = 6;
int DecreasedHexTextSize(int size);
int IncreasedHexTextSize(int size);

std::uint64_t DumpLineCount(std::uint64_t length);
// Line `index` as UTF-8: the bytes shown as characters through the program's code page, the
// bytes 0, 7, 8, 9, 10 and 13 and those the code page cannot show alone as ".". Offsets beyond
// 32 bits take the digits they need.
std::string FormatDumpLine(const CHarrowgleamDoc& document, std::uint64_t index);

// "17 bytes", "1,234 lines": the status bar's two facts.
std::string HexByteCountText(std::uint64_t length);
std::string HexLineCountText(std::uint64_t lines);

// A printout's pages from the printer's line height and printable height.
struct HexPrintLayout {
  int linesPerPage = 1;
  unsigned pageCount = 1;
};
HexPrintLayout LayOutHexPrint(std::uint64_t lines, int lineHeight, int pageHeight);
// The header of a page: the path (the title when the path is longer than 68 characters), then
// "Page n" at the end of an 81-character line.
std::string HexPageHeader(const CHarrowgleamDoc& document, unsigned page);

}  // namespace harrowg9
