// One label of a row: measured once, cut with "..." where its column ends, and drawn boxed when
// it is selected, drop-highlighted or hot.
#include <algorithm>

#include "controls/tree_list_painting.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/text_output.h"

namespace harrowg9 {

using namespace platform;

namespace {

// State word bits that draw the label as a box: focused, selected, drop-highlighted, the drop
// flag, an own text colour and the hot flag.
constexpr DWORD kBoxedBits = 0x58000B;
constexpr DWORD kDropFlagBit = static_cast<DWORD>(kDropFlag) << 16;
constexpr DWORD kHotFlagBit = static_cast<DWORD>(kHotFlag) << 16;
constexpr char kEllipsis[] = "...";

int Width(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void Frame(HDC dc, const RECT& box) {
  const HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, box.left, box.top, box.right, box.bottom);
  SelectObject(dc, brush);
}

}  // namespace

void FillColour(HDC dc, const RECT& rect, COLORREF colour) {
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;
  const HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void DottedLine(HDC dc, int x, int from, int to, bool vertical) {
  if (vertical) {
    MoveToEx(dc, x, from, nullptr);
    LineTo(dc, x, to);
  } else {
    MoveToEx(dc, x, from, nullptr);
    LineTo(dc, to, from);
  }
}

void TreeList::PaintLabel(PaintPass& pass, Label& label) {
  const HDC dc = pass.dc;
  const std::string& text = *label.text;
  const FontHandle font = label.bold ? s_.boldFont : s_.font;
  SelectObject(dc, reinterpret_cast<HFONT>(font));
  if (*label.cachedWidth == 0 && !text.empty()) *label.cachedWidth = Width(dc, text);
  const int width = *label.cachedWidth;

  // A text that reaches the right edge keeps what fits before "...".
  std::string cut;
  const std::string* shown = &text;
  int shownWidth = width;
  if (!text.empty() && label.left + width >= label.right) {
    const int ellipsis = label.bold ? s_.ellipsisWidthBold : s_.ellipsisWidth;
    const int space = label.right - label.left - 2 - ellipsis;
    int fit = 0;
    if (space >= 3) GetTextExtentExPoint(dc, text.data(), static_cast<int>(text.size()), space, &fit, nullptr, nullptr);
    cut = text.substr(0, static_cast<std::size_t>(std::max(fit, 0))) + kEllipsis;
    shown = &cut;
    shownWidth = Width(dc, cut);
  }
  int textX = label.left + s_.fixedPitchMask;
  if (shown == &text && label.cell) {
    if (label.align == ColumnAlign::Centre) textX = (label.left - 2 + label.right) / 2 - width / 2;
    if (label.align == ColumnAlign::Right) textX = label.right - 2 - width;
  }
  const int textTop = label.top + (s_.itemHeight - s_.textHeight) / 2;
  const DWORD word = label.word;
  const bool selected = (word & TVIS_SELECTED) != 0;
  const bool hot = (word & kHotFlagBit) != 0;
  const bool dropped = (word & TVIS_DROPHILITED) != 0;
  COLORREF textColour = label.ownTextColour != kNoColour ? label.ownTextColour : s_.colours[4];
  COLORREF boxColour = kNoColour;
  bool focusFrame = false;
  if (word & kBoxedBits) {
    if (selected && s_.focused && label.caret) {
      boxColour = GetSysColor(COLOR_HIGHLIGHT);
      textColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
      focusFrame = true;
    } else if (dropped || (selected && s_.focused)) {
      boxColour = GetSysColor(COLOR_HIGHLIGHT);
      textColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else if (selected) {
      if (!(s_.exStyle & TLS_EX_FULLROWHILITE)) boxColour = GetSysColor(COLOR_MENU);
    } else if (word & kDropFlagBit) {
      textColour = s_.colours[7];
    }
    int boxLeft = textX - 2;
    if ((s_.exStyle & TLS_EX_FULLROWHILITE) && selected && !focusFrame && !hot && !dropped) boxLeft -= 2;
    const RECT box{boxLeft, textTop - 1, textX + shownWidth + 2, textTop + s_.textHeight + 1};
    if (boxColour != kNoColour) FillColour(dc, box, boxColour);
    if (focusFrame || hot) Frame(dc, box);
  }
  SetTextColor(dc, textColour);
  RECT area{textX, label.top, label.right, label.bottom};
  if (!shown->empty())
    DrawText(dc, shown->data(), static_cast<int>(shown->size()), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if ((word & (TVIS_FOCUSED | kDropFlagBit)) && !shown->empty()) {
    const RECT underline{textX, textTop + s_.textAscent, textX + shownWidth, textTop + s_.textAscent + 1};
    FillColour(dc, underline, textColour);
  }
}

}  // namespace harrowg9
