#pragma once
// Printing a hex document through the views' print procedure: each page a header with the path
// and page number, a rule, and the page's dump lines in 10-point "Courier New", centred by the
// width of the 81-character ruler.
#include "harrowg9/preview/hex_document.h"
#include "harrowg9/printing/view_printing.h"

namespace harrowg9 {

class HexPrintView : public PrintableView {
 public:
  explicit HexPrintView(const CHarrowgleamDoc& document) : document_(document) {}
  void BeginPrinting(platform::HDC dc, GPrintInfo& info) override;
  unsigned PageCount(platform::HDC dc, GPrintInfo& info) override;
  void PrintPage(platform::HDC dc, GPrintInfo& info) override;
  void EndPrinting(platform::HDC dc, GPrintInfo& info) override;
  int LinesPerPage() const { return linesPerPage_; }

 private:
  const CHarrowgleamDoc& document_;
  platform::HFONT font_ = nullptr;
  platform::HGDIOBJ previousFont_ = nullptr;
  int lineHeight_ = 1;
  int linesPerPage_ = 1;
  unsigned pageCount_ = 1;
  int leftMargin_ = 0;
  int textWidth_ = 0;
};

// The print procedure's result (view_printing.h).
int PrintHexDocument(const CHarrowgleamDoc& document, bool printDirectly);

}  // namespace harrowg9
