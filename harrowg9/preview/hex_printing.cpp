/*
 * Prints a hex document page by page. BeginPrinting must come first: it creates the font, measures
 * it on the printer and stores the line height, margins and page count that PageCount and
 * PrintPage use. EndPrinting gives the font back.
 */
#include "harrowg9/preview/hex_printing.h"

#include <algorithm>

#include "harrowg9/preview/hex_dump.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/text_output.h"

namespace harrowg9 {
namespace {

constexpr int kPrintPoints = 10;

void Text(platform::HDC dc, int x, int y, const std::string& text) {
  platform::TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

void HexPrintView::BeginPrinting(platform::HDC dc, GPrintInfo&) {
  // A negative height asks for the character height without internal leading. At 600 dots per
  // inch, 600 * 10 / 72 gives 83.
  font_ = platform::CreateFont(-(platform::GetDeviceCaps(dc, platform::LOGPIXELSY) * kPrintPoints / 72), 0, 0, 0,
                               platform::FW_NORMAL, 0, 0, 0, platform::DEFAULT_CHARSET, platform::OUT_STRING_PRECIS,
                               0, 0, 0, "Courier New");
  // The font has to be selected before measuring, as the metrics and the ruler's width are those
  // of the selected font.
  previousFont_ = platform::SelectObject(dc, font_);
  platform::TEXTMETRIC metrics{};
  platform::GetTextMetrics(dc, &metrics);
  // At least 1, since the page layout divides by it.
  lineHeight_ = std::max(1, static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading));
  platform::SIZE ruler{};
  platform::GetTextExtentPoint32(dc, kDumpRuler, kDumpLineWidth, &ruler);
  textWidth_ = ruler.cx;
  const HexPrintLayout layout =
      LayOutHexPrint(DumpLineCount(document_.GetLength()), lineHeight_, platform::GetDeviceCaps(dc, platform::VERTRES));
  linesPerPage_ = layout.linesPerPage;
  pageCount_ = layout.pageCount;
  // A ruler wider than the page starts at the left edge instead of at a negative position.
  leftMargin_ = std::max(0, (platform::GetDeviceCaps(dc, platform::HORZRES) - textWidth_) / 2);
}

unsigned HexPrintView::PageCount(platform::HDC, GPrintInfo&) { return pageCount_; }

void HexPrintView::PrintPage(platform::HDC dc, GPrintInfo& info) {
  platform::SelectObject(dc, font_);
  Text(dc, leftMargin_, 2 * lineHeight_, HexPageHeader(document_, info.m_nCurPage));
  const int ruleY = lineHeight_ * 7 / 2;
  platform::MoveToEx(dc, leftMargin_, ruleY, nullptr);
  platform::LineTo(dc, leftMargin_ + textWidth_, ruleY);
  // Pages count from 1: with 59 lines each, page 2 starts at line index 59.
  const std::uint64_t first = static_cast<std::uint64_t>(info.m_nCurPage - 1) * linesPerPage_;
  const std::uint64_t lines = DumpLineCount(document_.GetLength());
  for (int n = 0; n < linesPerPage_ && first + n < lines; ++n)
    Text(dc, leftMargin_, (n + 5) * lineHeight_, FormatDumpLine(document_, first + n));
}

void HexPrintView::EndPrinting(platform::HDC dc, GPrintInfo&) {
  // The font must leave the device context before it is deleted. Clearing both members makes a
  // second call do nothing.
  if (previousFont_ != nullptr) platform::SelectObject(dc, previousFont_);
  if (font_ != nullptr) platform::DeleteObject(font_);
  font_ = nullptr;
  previousFont_ = nullptr;
}

int PrintHexDocument(const CHarrowgleamDoc& document, bool printDirectly) {
  HexPrintView view(document);
  return PrintView(view, printDirectly);
}

}  // namespace harrowg9
