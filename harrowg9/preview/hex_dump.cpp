/*
 * Builds the text of a hex dump and the arithmetic of its printed pages. A line index is
 * multiplied by 16 to get its file offset, the bytes come from the document's CopyBytes, and the
 * line count made from the file length drives the page count. Nothing is kept between calls, so
 * lines can be asked for in any order.
 */
#include "harrowg9/preview/hex_dump.h"

#include <algorithm>
#include <cstdio>

#include "common/path_helpers.h"
#include "common/resource_strings.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kBytesText = 65461;
constexpr platform::UINT kLinesText = 65460;
constexpr platform::UINT kPageText = 65489;
constexpr std::size_t kLongestHeaderPath = 68;

std::string GroupedNumber(std::uint64_t value) {
  std::string text = std::to_string(value);
  InsertThousandsSeparators(text);
  return text;
}

// One byte as the character column shows it: the program's code page is UTF-8, where a lone byte
// above 0x7F is no character, and control characters would reach the screen as boxed glyphs, so
// only printable ASCII shows as itself.
char ByteAsText(unsigned char byte) { return byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.'; }

}  // namespace

// From 10 the sizes go 8, 6 and then stay at 6; growing has no upper limit.
int DecreasedHexTextSize(int size) { return std::max(kHexSmallestTextSize, size - 2); }
int IncreasedHexTextSize(int size) { return size + 2; }

// 16 bytes make 1 line, 17 make 2 and none make 0. Adding the remainder test avoids the overflow
// that rounding up before dividing could cause.
std::uint64_t DumpLineCount(std::uint64_t length) { return length / kDumpBytesPerLine + (length % kDumpBytesPerLine != 0); }

std::string FormatDumpLine(const CHarrowgleamDoc& document, std::uint64_t index) {
  unsigned char bytes[kDumpBytesPerLine];
  const std::size_t read = document.CopyBytes(index * kDumpBytesPerLine, kDumpBytesPerLine, bytes);
  char offset[24];
  std::snprintf(offset, sizeof offset, "%08llX", static_cast<unsigned long long>(index * kDumpBytesPerLine));
  std::string line = offset;
  line += "    ";
  for (std::size_t i = 0; i < kDumpBytesPerLine; ++i) {
    // The dash appears only when the right half holds a byte; two spaces otherwise keep the
    // columns in place.
    if (i == kDumpBytesPerLine / 2) line += read > kDumpBytesPerLine / 2 ? "- " : "  ";
    // Cells past the end of the data stay blank, so the character column of a short last line
    // still starts at column 65.
    char cell[3] = "  ";
    if (i < read) std::snprintf(cell, sizeof cell, "%02X", bytes[i]);
    line += cell;
    line += i + 1 < kDumpBytesPerLine ? " " : "    ";
  }
  for (std::size_t i = 0; i < read; ++i) line += ByteAsText(bytes[i]);
  return line;
}

// No space is added here, so the resource text has to bring its own.
std::string HexByteCountText(std::uint64_t length) { return GroupedNumber(length) + LoadResString(kBytesText); }
std::string HexLineCountText(std::uint64_t lines) { return GroupedNumber(lines) + LoadResString(kLinesText); }

HexPrintLayout LayOutHexPrint(std::uint64_t lines, int lineHeight, int pageHeight) {
  HexPrintLayout layout;
  // Keeps the defaults of one line and one page, and avoids dividing by zero.
  if (lineHeight <= 0) return layout;
  // Header, rule and margins take seven lines of every page.
  layout.linesPerPage = std::max(1, (pageHeight - 7 * lineHeight) / lineHeight);
  // Rounds up: with 59 lines to a page, 60 lines take 2 pages. No lines give 0, which the next
  // line raises to 1.
  const std::uint64_t pages = (lines + layout.linesPerPage - 1) / layout.linesPerPage;
  layout.pageCount = static_cast<unsigned>(std::max<std::uint64_t>(1, pages));
  return layout;
}

std::string HexPageHeader(const CHarrowgleamDoc& document, unsigned page) {
  const std::string& path = document.GetPathName();
  std::string header = path.size() > kLongestHeaderPath ? document.GetTitle() : path;
  const std::string pageText = FormatText(LoadResString(kPageText), static_cast<int>(page));
  // A title may itself be too long; one space then parts it from the page text and the line runs
  // past 81.
  if (header.size() + pageText.size() < kDumpLineWidth)
    header.append(kDumpLineWidth - header.size() - pageText.size(), ' ');
  else
    header += ' ';
  return header + pageText;
}

}  // namespace harrowg9
