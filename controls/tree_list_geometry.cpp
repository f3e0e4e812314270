// Where rows and cells are on the client, and what to paint again when they change.
#include <algorithm>
#include <cstring>

#include "controls/tree_list.h"

namespace harrowg9 {

using namespace platform;

namespace {

// TVM_GETITEMRECT flags: bit 0 moves the left edge past the lead-in; a low byte of 0x80 or 0x81
// asks for the cell of the column in bits 24-31.
constexpr WPARAM kPastLeadIn = 0x01;
constexpr WPARAM kCellRect = 0x80;

}  // namespace

// Half-open range: with topRow 10 and pageRowsPartial 5, rows 10 to 14 are in the page.
bool TreeList::RowInPage(int row) const { return row >= s_.topRow && row < s_.topRow + s_.pageRowsPartial; }

// With a header of 20, topRow 5 and itemHeight 16, row 7 starts at 20 + 2 * 16 = 52. Rows above
// topRow give positions above the item area, so callers test RowInPage first.
int TreeList::RowTop(int row) const { return s_.headerHeight + (row - s_.topRow) * s_.itemHeight; }

BOOL TreeList::GetItemRect(WPARAM flags, RECT& rect) {
  Locked op(*this);
  // The item comes in the rectangle's first field, as wide as a handle.
  HTREEITEM handle = 0;
  std::memcpy(&handle, &rect, sizeof handle);
  // Cleared only after the handle has been read out of it; a failed call then leaves an empty
  // rectangle.
  rect = RECT{};
  int column = -1;
  // The mask drops bit 0, so 0x80 and 0x81 both match: 0x02000081 asks for column 2 without its
  // lead-in.
  if ((flags & 0xFE) == kCellRect) column = static_cast<int>(flags >> 24);
  return ItemArea(static_cast<UINT>(handle), column, (flags & kPastLeadIn) != 0, rect) ? TRUE : FALSE;
}

bool TreeList::TextRect(UINT index, int column, RECT& rect) const { return ItemArea(index, column, true, rect); }

// Fails for an item that is missing, has no row or lies outside the page, and leaves rect
// untouched. A negative column means the full client width, shifted on the left by the scroll
// position.
bool TreeList::ItemArea(UINT index, int column, bool pastLeadIn, RECT& rect) const {
  const TreeListItem* item = Item(index);
  if (item == nullptr || item->rowPlusOne == 0) return false;
  // rowPlusOne is 0 for an item without a row, so row 0 is stored as 1.
  const int row = static_cast<int>(item->rowPlusOne) - 1;
  if (!RowInPage(row)) return false;
  const int top = RowTop(row);
  int left = -s_.scrollX;
  int right = s_.clientWidth;
  if (column >= 0) {
    if (column >= s_.columnCount) column = 0;
    if (s_.columnCount > 0) {
      left = s_.columnX[column] - s_.scrollX;
      // columnX holds one more edge than there are columns, which gives the last column its right
      // edge.
      right = s_.columnX[column + 1] - s_.scrollX;
    }
  } else {
    column = 0;
  }
  if (pastLeadIn) {
    if (column == 0) {
      const bool icon = (item->flags & kIconDrawn) != 0;
      // With lines at the root, an indent of 19, level 2 and a state image width of 16, the left
      // edge moves by 19 + 38 + 16 = 73.
      left += (s_.linesAtRoot ? s_.indent : 0) + s_.indent * static_cast<int>(item->level) + s_.stateImageWidth;
      if (!(s_.style & TVS_HASLINES)) left -= 1;
      if (s_.exStyle & TLS_EX_GRIDLINES) left += icon ? 2 : 1;
      if (icon) left += s_.normalImageWidth;
    } else if (const TreeListCell* cell = Cell(index, column); cell != nullptr && (cell->flags & kIconDrawn)) {
      left += s_.cellImageWidth;
    }
    // In a column narrower than its lead-in the result is an empty rectangle, not one with left
    // beyond right.
    left = std::min(left, right);
  }
  rect = RECT{left, top, right, top + s_.itemHeight};
  return true;
}

// Does nothing while the control is not shown in a window or when the area is empty, so callers
// need not check either.
void TreeList::InvalidateArea(int left, int top, int right, int bottom) {
  if (shownIn_ != nullptr && left < right && top < bottom) shownIn_->Invalidate(RECT{left, top, right, bottom});
}

void TreeList::InvalidateItemArea() { InvalidateArea(0, s_.headerHeight, s_.clientWidth, s_.clientHeight); }

void TreeList::InvalidateFromRow(int row) {
  // A change above the page can shift all visible rows, so painting starts at the top row; a
  // change below the page needs none.
  const int first = std::max(row, s_.topRow);
  if (RowInPage(first)) InvalidateArea(0, RowTop(first), s_.clientWidth, s_.clientHeight);
}

void TreeList::InvalidateRow(UINT index) {
  const TreeListItem* item = Item(index);
  if (item == nullptr || item->rowPlusOne == 0) return;
  const int row = static_cast<int>(item->rowPlusOne) - 1;
  if (RowInPage(row)) InvalidateArea(0, RowTop(row), s_.clientWidth, RowTop(row) + s_.itemHeight);
}

// A column past the last one is ignored here, whereas ItemArea treats it as column 0.
void TreeList::InvalidateCell(UINT index, int column) {
  const TreeListItem* item = Item(index);
  if (item == nullptr || item->rowPlusOne == 0 || column > std::max(s_.columnCount - 1, 0)) return;
  const int row = static_cast<int>(item->rowPlusOne) - 1;
  if (RowInPage(row))
    InvalidateArea(s_.columnX[column] - s_.scrollX, RowTop(row), s_.columnX[column + 1] - s_.scrollX,
                   RowTop(row) + s_.itemHeight);
}

}  // namespace harrowg9
