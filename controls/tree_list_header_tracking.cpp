// What the header tells the control: a divider dragged or double-clicked, a column clicked.
#include <algorithm>

#include "controls/tree_list.h"

namespace harrowg9 {

using namespace platform;

namespace {

// Room around a text in its column.
constexpr int kTextMargin = 8;

}  // namespace

LRESULT TreeList::OnHeaderNotify(NMHEADER& notice) {
  Locked op(*this);
  const int column = notice.iItem;
  const bool valid = column >= 0 && column < s_.columnCount;
  const UINT code = notice.hdr.code;
  if (code == HDN_BEGINTRACK) {
    if (s_.exStyle & TLS_EX_FIXEDCOLUMNS) return 1;
    // With fixed total width the last divider has no neighbour to take from.
    if ((s_.exStyle & TLS_EX_FIXEDWIDTH) && column == s_.columnCount - 1) return 1;
    return 0;
  }
  if (code == HDN_DIVIDERDBLCLICK) {
    if ((s_.exStyle & TLS_EX_FIXEDCOLUMNS) || !valid) return 0;
    int width = OptimalWidth(column);
    if (width == 0) return 0;
    if (s_.columns[column].enforceMin) width = std::max(width, s_.columns[column].minWidth);
    HDITEM fields;
    fields.mask = HDI_WIDTH;
    fields.cxy = width;
    Track(column, fields);
    return 0;
  }
  if (code == HDN_TRACK || code == HDN_ENDTRACK) {
    if (valid && notice.pitem != nullptr && (notice.pitem->mask & HDI_WIDTH)) Track(column, *notice.pitem);
    return 0;
  }
  if (code == HDN_ITEMCLICK || code == HDN_ITEMDBLCLICK) {
    NMHEADER passedOn = notice;
    return Notify(op.guard, passedOn.hdr);
  }
  return 0;
}

// The divider of column c moves to width fields.cxy; with TLS_EX_FIXEDWIDTH the right neighbour
// gives or takes the difference. The width used is written back for the header.
void TreeList::Track(int c, HDITEM& fields) {
  TreeListColumn& column = s_.columns[c];
  int width = fields.cxy;
  if (column.enforceMin && width < column.minWidth) {
    width = column.minWidth;
    fields.cxy = width;
  }
  if (width == column.currentWidth) return;
  if ((s_.exStyle & TLS_EX_FIXEDWIDTH) && c + 1 < s_.columnCount) {
    if (c == 0) width = std::max(width, 1);
    TreeListColumn& neighbour = s_.columns[c + 1];
    int neighbourWidth = neighbour.currentWidth + (column.currentWidth - width);
    if (neighbourWidth < 0) {
      width += neighbourWidth;
      neighbourWidth = 0;
    }
    if (neighbour.enforceMin && neighbourWidth < neighbour.minWidth) {
      width -= neighbour.minWidth - neighbourWidth;
      neighbourWidth = neighbour.minWidth;
    }
    fields.cxy = width;
    neighbour.width = neighbourWidth;
    neighbour.currentWidth = neighbourWidth;
    SetHeaderWidth(c + 1, neighbourWidth);
  }
  column.width = width;
  column.currentWidth = width;
  SetHeaderWidth(c, width);
  RecomputeWidthSums();
  const int edge = RecomputeColumnPositions();
  if (edge != kNoEdgeMoved) InvalidateArea(edge - s_.scrollX, s_.headerHeight, s_.clientWidth, s_.clientHeight);
  UpdateHScroll();
}

// The width that shows every shown row's text in the column, from the widths the painting cached
// (a row never painted counts with none).
int TreeList::OptimalWidth(int column) const {
  int widest = 0;
  for (int row = 0; row < s_.rowCount; ++row) {
    const UINT index = s_.rows[row];
    const TreeListItem* item = Item(index);
    int width = kTextMargin;
    if (column > 0) {
      if (const TreeListCell* cell = Cell(index, column)) {
        width += cell->textWidth;
        if (s_.normalImages != 0 && (cell->flags & kIconDrawn)) width += s_.cellImageWidth;
      }
    } else {
      width += s_.indent * static_cast<int>(item->level) + item->textWidth;
      if (item->flags & kIconDrawn) width += s_.normalImageWidth;
    }
    widest = std::max(widest, width);
  }
  if (column == 0) {
    if (s_.exStyle & TLS_EX_GRIDLINES) widest += 1;
    if (s_.linesAtRoot) widest += s_.indent;
    if (s_.stateImages != 0) widest += s_.stateImageWidth;
  }
  return widest;
}

}  // namespace harrowg9
