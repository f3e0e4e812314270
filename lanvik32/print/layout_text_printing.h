#pragma once
// Plain text laid out on printed pages in the printer font the user chose (a fixed-pitch face),
// in twips: layout 0 one portrait page a sheet (68 lines of 10080 twips), layout 1 two landscape
// pages a sheet and layout 2 one landscape page a sheet (66 lines of 6300 or 13700 twips), each
// at its origin for Letter or A4 paper. Tabs run to the next multiple of TabLength, a form feed
// ends the page, other control characters print as blanks.
#include <cstddef>
#include <string_view>

#include "platform/draw/gdi_types.h"

namespace lanvik32 {

struct TextPageLayout {
  int fontHeight;      // twips, negative: the characters' height
  int textWidth;       // twips
  int linesPerPage;
  int lineStep;        // twips, negative: downwards
  int pagesPerSheet;
  bool landscape;
  platform::POINT letterOrigins[2];
  platform::POINT a4Origins[2];
};
// Layouts 0, 1 and 2; any other number takes layout 0.
const TextPageLayout& TextLayout(unsigned pageLayout);

// One page of text from `text` at `at`: lines of up to `charactersPerLine` characters drawn at
// `origin` one `lineStep` apart, at most `lines` of them. PendingTabSpaces carries the blanks a
// tab still owes into the next line or page. Returns where the page's text ended; `formFeed` is
// set when a form feed ended the page.
std::size_t PrintTextPage(platform::HDC printer, std::string_view text, std::size_t at, char lineEnd,
                          int charactersPerLine, int lines, platform::POINT origin, int lineStep, bool* formFeed);

// The file in the block's PageLayout on the default printer (turned to the layout's
// orientation), PrintCopies documents. 0 printed; 1 after 513, 485, 488, 476, 473 or 472, or
// when the user cancelled (the document is aborted).
int PrintTextFile(std::string_view path);

}  // namespace lanvik32
