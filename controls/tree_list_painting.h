#pragma once
// What one painting pass of the tree list carries from row to row and from a cell to its label,
// and the two drawing steps every part of a row uses.
#include <array>
#include <string>

#include "controls/tree_list.h"
#include "controls/tree_list_edit_modes.h"
#include "platform/draw/gdi_records.h"

namespace harrowg9 {

// A callback image the parent was not asked for.
constexpr int kNoValue = -0x7FFF;

struct TreeList::PaintPass {
  // The parent's callback values of one row's item and cells.
  struct Values {
    bool asked = false;
    bool textAsked = false;
    std::string text;
    int image = kNoValue;
    int selectedImage = kNoValue;
  };
  platform::HDC dc = nullptr;
  platform::RECT update{};
  COLORREF background = 0;
  COLORREF oddColour = 0;
  COLORREF evenColour = 0;
  COLORREF markedOdd = 0;
  COLORREF markedEven = 0;
  bool greyed = false;
  bool fullRowSelected = false;
  bool odd = false;
  std::array<Values, kMaxColumns> values;
};

// The text of an item or cell between its left and right edge, boxed and coloured by its state
// word: (flags << 16) | state.
struct TreeList::Label {
  const std::string* text = nullptr;
  int* cachedWidth = nullptr;
  bool bold = false;
  platform::DWORD word = 0;
  COLORREF ownTextColour = kNoColour;
  COLORREF background = 0;
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  ColumnAlign align = ColumnAlign::Left;
  bool caret = false;
  bool cell = false;
};

void FillColour(platform::HDC dc, const platform::RECT& rect, COLORREF colour);
// A line with the selected (dotted) pen: vertical from `from` to `to` at x, or horizontal from
// x to `to` at y = from.
void DottedLine(platform::HDC dc, int x, int from, int to, bool vertical);

}  // namespace harrowg9
