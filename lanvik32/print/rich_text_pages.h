#pragma once
// Formatted rich text on pages of a device context: the runs broken into lines at blanks within
// the page width (paragraph indents, alignment and spacing, each run in its own font, size,
// effects and colour), the lines cut into pages that each hold what fits in the page height
// (a page break starts a new one), and one page drawn. Printing and any preview of the printout
// use the same pages. Units are the context's device pixels.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/draw/gdi_types.h"
#include "platform/kernel/rich_edit_messages.h"

namespace lanvik32 {

struct RichTextPiece {
  int x = 0;  // from the page's left edge
  std::string text;
  std::size_t run = 0;
};

struct RichTextLine {
  std::size_t start = 0;  // byte offset of its first character in the runs' joined text
  int before = 0;         // blank space above it (its paragraph's space before)
  int height = 0;
  int ascent = 0;
  int after = 0;          // blank space below it (its paragraph's space after)
  bool pageBreakBefore = false;
  std::vector<RichTextPiece> pieces;
};

struct RichTextLayout {
  std::vector<platform::RichTextRun> runs;
  platform::CHARFORMAT defaults;  // for runs without a face or size
  std::vector<RichTextLine> lines;
};

// The runs in lines of `width` pixels of the context.
RichTextLayout LayOutRichText(platform::HDC dc, std::vector<platform::RichTextRun> runs,
                              const platform::CHARFORMAT& defaults, int width);

// The first line of each page: a page takes lines while they fit into `height` (at least one),
// the next page starts at the first line that did not fit. At least one page.
std::vector<std::size_t> PaginateRichText(const RichTextLayout& layout, int height);

// Page `page` of `pages` with its top left corner at `origin`.
void DrawRichTextPage(platform::HDC dc, const RichTextLayout& layout, const std::vector<std::size_t>& pages,
                      std::size_t page, platform::POINT origin);

}  // namespace lanvik32
