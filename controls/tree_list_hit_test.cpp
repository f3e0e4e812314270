// What lies at a point of the client: which row and item, and on which part of it.
#include "controls/tree_list.h"
#include "controls/tree_list_edit_modes.h"

namespace harrowg9 {

using namespace platform;

namespace {

// Around the button's centre, the part a click still takes for the button.
constexpr int kButtonReachBefore = 6;
// Both ends are inclusive, so the reach is 6 + 1 + 7 = 14 pixels.
constexpr int kButtonReachAfter = 7;

}  // namespace

HTREEITEM TreeList::HitTest(TVHITTESTINFO& info) {
  Locked op(*this);
  return HitTestLocked(info);
}

HTREEITEM TreeList::HitTestLocked(TVHITTESTINFO& info) {
  // Cleared first, so that the early returns below report no item.
  info.hItem = 0;
  int x = info.pt.x;
  const int y = info.pt.y - s_.headerHeight;
  UINT flags = 0;
  if (x < 0) flags |= TVHT_TOLEFT;
  if (x >= s_.clientWidth) flags |= TVHT_TORIGHT;
  if (y < 0) flags |= TVHT_ABOVE;
  if (y >= s_.clientHeight - s_.headerHeight) flags |= TVHT_BELOW;
  // Points outside can combine two flags, such as above and to the left. The height test also
  // guards the division below.
  if (flags != 0 || s_.itemHeight <= 0) {
    info.flags = flags;
    return 0;
  }
  // With itemHeight 16 and topRow 4, a y of 35 gives 35 / 16 + 4 = row 6.
  const int row = y / s_.itemHeight + s_.topRow;
  if (row >= s_.rowCount) {
    info.flags = TVHT_NOWHERE;
    return 0;
  }
  const UINT index = s_.rows[static_cast<std::size_t>(row)];
  const TreeListItem* item = Item(index);
  // Column edges are in unscrolled coordinates, so x is converted, but only after the test against
  // the client's width.
  x += s_.scrollX;
  const bool grid = (s_.exStyle & TLS_EX_GRIDLINES) != 0;
  if (s_.columnCount == 0 || x < s_.columnX[1]) {
    // Without lines at the root, a level 1 item has its button in the first indent. With an indent
    // of 19, x = 10 becomes 10 + 19 - 19 = 10, inside the button's indent; a root item always
    // lands beyond it.
    if (!s_.linesAtRoot) x += s_.indent;
    x -= s_.indent * static_cast<int>(item->level);
    flags = TVHT_ONITEMINDENT;
    if (x >= s_.indent) {
      // From here each part's width is taken off x in turn, and a negative rest means the point
      // lies in that part. TVHT_ONITEMINDENT serves as the mark for not decided yet.
      x -= s_.indent + (grid ? 1 : 0);
      if (s_.stateImages != 0) {
        x -= s_.stateImageWidth;
        if (x < 0) flags = TVHT_ONITEMSTATEICON;
      }
      if (flags == TVHT_ONITEMINDENT && (item->flags & kIconDrawn)) {
        x -= s_.normalImageWidth + (grid ? 1 : 0);
        if (x < 0) flags = TVHT_ONITEMICON;
      }
      if (flags == TVHT_ONITEMINDENT) flags = x < MeasuredWidth(index, 0) + 5 ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
    } else if ((s_.style & TVS_HASBUTTONS) && (item->flags & kShowButton)) {
      // With itemHeight 16 this runs from -8 to 7, so the button takes pixels 2 to 15 of the row.
      const int fromMiddle = (y % s_.itemHeight) - s_.itemHeight / 2;
      if (x >= s_.buttonCentre - kButtonReachBefore && x <= s_.buttonCentre + kButtonReachAfter &&
          fromMiddle >= -kButtonReachBefore && fromMiddle <= kButtonReachAfter)
        flags = TVHT_ONITEMBUTTON;
    }
  } else {
    // Ends at columnCount when x is past the last edge; the item is still reported then, with
    // TLHT_BEYONDCOLUMNS.
    int column = 1;
    while (column < s_.columnCount && x >= s_.columnX[column + 1]) ++column;
    if (column >= s_.columnCount) {
      flags = TLHT_BEYONDCOLUMNS;
    } else {
      // The column goes into the top byte, where GetItemRect also expects it: column 2 gives
      // 0x02000000.
      flags = static_cast<UINT>(column) << 24;
      x -= s_.columnX[column];
      const TreeListCell* cell = Cell(index, column);
      int iconWidth = 0;
      // A check box takes the icon's place, even for a cell without a record or with an image.
      if (IsCheckBoxMode(s_.columns[static_cast<std::size_t>(column)].editMode)) {
        iconWidth = s_.cellCheckWidth;
      } else if (cell != nullptr && (cell->flags & kIconDrawn)) {
        iconWidth = s_.cellImageWidth;
      }
      const int width = MeasuredWidth(index, column);
      const int columnWidth = s_.columnX[column + 1] - s_.columnX[column];
      bool beside = false;
      if (x < iconWidth) {
        flags |= TLHT_ONCELLICON;
      } else if (width > 0) {
        switch (s_.columns[static_cast<std::size_t>(column)].align) {
          case ColumnAlign::Left:
            // With an icon of 16 and a text of 30, x = 51 is the first point beside the text.
            beside = x - iconWidth >= width + 5;
            break;
          case ColumnAlign::Right:
            beside = x < columnWidth - width - 5;
            break;
          case ColumnAlign::Centre: {
            // The text is centred in the space right of the icon: a column of 100, an icon of 20
            // and a text of 30 give middle 60, and 42 to 78 count as text.
            const int middle = (columnWidth + iconWidth) / 2;
            beside = x < middle - width / 2 - 3 || x > middle + width / 2 + 3;
            break;
          }
        }
        flags |= beside ? TLHT_ONCELLRIGHT : TLHT_ONCELLTEXT;
      } else {
        // Without a text width there is nothing to be beside, so the rest of the cell counts as
        // text.
        flags |= TLHT_ONCELLTEXT;
      }
    }
  }
  info.flags = flags;
  info.hItem = index;
  return index;
}

}  // namespace harrowg9
