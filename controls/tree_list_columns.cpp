// Inserting, deleting, reading and changing columns, and the header that shows them.
#include <algorithm>
#include <new>

#include "controls/tree_list.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr int kDefaultMinWidth = 16;
constexpr int kMaxWeight = 255;

ColumnAlign AlignOf(int format) {
  switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
      return ColumnAlign::Right;
    case LVCFMT_CENTER:
      return ColumnAlign::Centre;
    default:
      return ColumnAlign::Left;
  }
}

// The header fields a column record gives: format, image and caption (the width is the caller's).
HDITEM HeaderFieldsOf(const LVCOLUMN& fields) {
  HDITEM headerItem;
  if (fields.mask & LVCF_FMT) {
    headerItem.mask |= HDI_FORMAT;
    headerItem.fmt = fields.fmt;
  }
  if (fields.mask & LVCF_IMAGE) {
    headerItem.mask |= HDI_IMAGE;
    headerItem.iImage = fields.iImage;
  }
  if (fields.mask & LVCF_TEXT) {
    headerItem.mask |= HDI_TEXT;
    headerItem.pszText = fields.pszText;
  }
  return headerItem;
}

}  // namespace

int TreeList::InsertColumn(int position, const LVCOLUMN& column) {
  Locked op(*this);
  return InsertColumnLocked(op.guard, position, column);
}

BOOL TreeList::DeleteColumn(int column) {
  Locked op(*this);
  return DeleteColumnLocked(op.guard, column) ? TRUE : FALSE;
}

// Called for the first column. The image list is passed on here because SetImageList reaches only
// a header that already exists, and the item height is forced so that the page is laid out again
// even if the height stays.
void TreeList::CreateHeader() {
  header_ = std::make_unique<TreeListHeader>();
  s_.headerHeight = (s_.exStyle & TLS_EX_NOHEADER) ? 0 : measurer_.HorizontalScrollBarHeight();
  header_->HeaderProc(HDM_SETIMAGELIST, 0, static_cast<LPARAM>(s_.normalImages));
  header_->HeaderProc(WM_SETFONT, measurer_.DefaultFont(false), 0);
  MoveHeader();
  RecomputeItemHeight(true);
  // A fixed item height stays, but the page now starts below the header.
  RecomputePageRows();
  UpdateVScroll();
  InvalidateArea(0, 0, s_.clientWidth, s_.clientHeight);
}

void TreeList::DestroyHeader() {
  header_.reset();
  s_.headerHeight = 0;
  RecomputeItemHeight(true);
  RecomputePageRows();
  UpdateVScroll();
  InvalidateArea(0, 0, s_.clientWidth, s_.clientHeight);
}

void TreeList::SetHeaderWidth(int column, int width) {
  if (!header_) return;
  HDITEM fields;
  fields.mask = HDI_WIDTH;
  fields.cxy = width;
  header_->HeaderProc(HDM_SETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&fields));
}

// Adds a column and returns its place, or -1 when the table is full, memory runs out or the header
// refuses. The cell array is allocated before any column is touched, so running out of memory
// leaves the columns as they were.
int TreeList::InsertColumnLocked(Guard& guard, int position, const LVCOLUMN& fields) {
  if (!header_) CreateHeader();
  if (s_.columnCount == kMaxColumns) return -1;

  TreeListColumn column;
  HDITEM headerItem = HeaderFieldsOf(fields);
  if (fields.mask & LVCF_FMT) column.align = AlignOf(fields.fmt);
  column.minWidth = kDefaultMinWidth;
  // LVCF_ORDER carries the minimum width here, not an order: 40 gives an enforced minimum of 40,
  // -40 the same minimum without enforcement.
  if (fields.mask & LVCF_ORDER) {
    // A positive minimum is enforced while tracking, a negative one only laid out.
    column.enforceMin = fields.iOrder > 0;
    column.minWidth = fields.iOrder > 0 ? fields.iOrder : -fields.iOrder;
  }
  // The width the weighted columns give up for the new one.
  int givenUp = 0;
  // A given width makes a fixed column. Without one the column is weighted, and cx is then its
  // weight if LVCF_SUBITEM is set, else the weight is 1.
  if (fields.mask & LVCF_WIDTH) {
    column.width = fields.cx;
    if (s_.weightedCount > 0) givenUp = fields.cx;
  } else {
    column.weight = std::clamp((fields.mask & LVCF_SUBITEM) ? fields.cx : 1, 1, kMaxWeight);
    if (s_.weightedCount > 0) {
      // The new column gets its share by weight: 300 pixels held by weights summing to 2, plus a
      // new weight of 1, give 1 * (300 / 3) = 100, which the others then lose.
      column.width = column.weight * (s_.weightedWidth / (s_.weightSum + column.weight));
      givenUp = column.width;
    } else {
      column.width = s_.clientWidth - s_.fixedWidth - s_.weightedWidth;
    }
  }
  // The minimum affects only the width shown: a request of 10 with minimum 16 is laid out at 16,
  // while width keeps 10 for the sharing.
  column.currentWidth = std::max(column.width, column.minWidth);
  headerItem.mask |= HDI_WIDTH;
  headerItem.cxy = column.currentWidth;
  column.marker = (fields.mask & TLCF_MARKER) && (fields.fmt & TLCFMT_MARKER);

  const int at = position < 0 ? s_.columnCount : std::min(position, s_.columnCount);
  std::vector<std::unique_ptr<TreeListCell>> cells;
  // Column 0 has no cell array, so the first column needs none; later ones get a slot per item
  // index, which starts at 1.
  if (s_.columnCount > 0) {
    try {
      cells.resize(s_.capacity + 1);
    } catch (const std::bad_alloc&) {
      return -1;
    }
  }
  // Must come before the header insert: DistributeWidth sends widths to the header by the old
  // column numbers, and the new column must not share in the change.
  if (givenUp != 0) DistributeWidth(-givenUp);
  if (header_->HeaderProc(HDM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&headerItem)) < 0)
    return -1;
  // The cells follow the new array's place: one inserted at 0 takes the cells of column 1.
  if (s_.columnCount > 0) {
    // Inserting at 2 with three columns makes a new array 2 and moves the old one to 3. The loop
    // runs downward so that no array is overwritten before it has moved.
    const int array = std::max(at - 1, 0) + 1;
    for (int moved = s_.columnCount; moved > array; --moved) s_.cells[moved] = std::move(s_.cells[moved - 1]);
    s_.cells[array] = std::move(cells);
  }
  for (int moved = s_.columnCount; moved > at; --moved) s_.columns[moved] = s_.columns[moved - 1];
  s_.columns[at] = column;
  ++s_.columnCount;
  // The insert mark's row keeps its colour across the new column.
  if (s_.columnCount > 1) {
    if (TreeListCell* mark = CellCreated(s_.insertMarkItem, std::max(at - 1, 0) + 1)) {
      mark->backColour = s_.colours[10];
      mark->flags |= kOwnBackColour;
    }
  }
  RecomputeWidthSums();
  ShiftColumnIndices(at, 1);
  const int edge = RecomputeColumnPositions();
  InvalidateArea(std::min(edge, s_.columnX[at]) - s_.scrollX, s_.headerHeight, s_.clientWidth, s_.clientHeight);
  UpdateHScroll();
  return at;
}

// Moves edit, caret, hot and drop state off the column before it goes. EndEdit and Select are
// handed the guard and can let other code in, which is why the column is tested against
// columnCount again after each.
bool TreeList::DeleteColumnLocked(Guard& guard, int column) {
  if (column < 0 || column >= s_.columnCount) return false;
  if (column != 0) {
    if (column == s_.editColumn && s_.editItem != 0) {
      EndEdit(guard, EditEnd::Cancel);
      if (column >= s_.columnCount) return false;
    }
    if (column == s_.caretColumn && s_.caretItem != 0) {
      Select(guard, s_.caretItem, 0, TVC_UNKNOWN);
      if (column >= s_.columnCount) return false;
      // Refused by the parent: the caret still may not stay on a cell that goes.
      if (column == s_.caretColumn) s_.caretColumn = 0;
    }
    if (column == s_.hotColumn) {
      if (TreeListCell* hot = Cell(s_.hotItem, s_.hotColumn)) hot->flags &= ~kHotFlag;
      if (TreeListItem* hot = Item(s_.hotItem)) hot->flags &= ~kHotFlag;
      s_.hotItem = 0;
      s_.hotColumn = 0;
    }
  }
  if (column == s_.dropColumn && s_.dropItem != 0) SetDropCellLocked(0, 0);

  header_->HeaderProc(HDM_DELETEITEM, static_cast<WPARAM>(column), 0);
  // Copied because its slot is overwritten before the width is handed out.
  const TreeListColumn removed = s_.columns[column];
  const int oldCount = s_.columnCount--;
  if (s_.columnCount > 0) {
    // With four columns, deleting 2 moves array 3 to 2 and clears 3. Deleting 0 gives up array 1,
    // the mirror of an insert at 0.
    const int array = std::max(column, 1);
    for (int moved = array; moved + 1 < oldCount; ++moved) s_.cells[moved] = std::move(s_.cells[moved + 1]);
    s_.cells[oldCount - 1].clear();
  }
  for (int moved = column; moved + 1 < oldCount; ++moved) s_.columns[moved] = s_.columns[moved + 1];
  s_.columns[oldCount - 1] = TreeListColumn{};
  RecomputeWidthSums();
  // Needs the fresh sums, so that a removed weighted column no longer counts. Even a fixed
  // column's width goes to the weighted ones left.
  if (s_.weightedCount > 0 && removed.width != 0) DistributeWidth(removed.width);
  ShiftColumnIndices(column + 1, -1);
  if (s_.columnCount == 0) DestroyHeader();
  const int edge = RecomputeColumnPositions();
  InvalidateArea(std::min(edge, s_.columnX[column]) - s_.scrollX, s_.headerHeight, s_.clientWidth, s_.clientHeight);
  UpdateHScroll();
  return true;
}

// The caret, drop and hot columns at or after `from` follow an inserted or deleted column.
void TreeList::ShiftColumnIndices(int from, int by) {
  // A 0 stays put. After an insert at 1, a caret in column 2 goes to 3; after deleting 1, from is
  // 2 and a caret in column 2 goes to 1.
  for (int* column : {&s_.caretColumn, &s_.dropColumn, &s_.hotColumn, &s_.editColumn}) {
    if (*column != 0 && *column >= from) *column += by;
  }
}

// Reads from the header, not from the column records. The caller's text buffer and its size are
// passed on for the caption, and the caller's record stays untouched on failure.
BOOL TreeList::GetColumn(int column, LVCOLUMN& fields) {
  Locked op(*this);
  if (!header_) return FALSE;
  HDITEM headerItem;
  if (fields.mask & LVCF_FMT) headerItem.mask |= HDI_FORMAT;
  if (fields.mask & LVCF_IMAGE) headerItem.mask |= HDI_IMAGE;
  if (fields.mask & LVCF_WIDTH) headerItem.mask |= HDI_WIDTH;
  if (fields.mask & LVCF_TEXT) {
    headerItem.mask |= HDI_TEXT;
    headerItem.pszText = fields.pszText;
    headerItem.cchTextMax = fields.cchTextMax;
  }
  const LRESULT answer =
      header_->HeaderProc(HDM_GETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&headerItem));
  if (answer == FALSE) return FALSE;
  fields.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_IMAGE;
  fields.fmt = headerItem.fmt;
  fields.iImage = headerItem.iImage;
  fields.cx = headerItem.cxy;
  fields.pszText = headerItem.pszText;
  fields.cchTextMax = headerItem.cchTextMax;
  return TRUE;
}

BOOL TreeList::SetColumn(int column, const LVCOLUMN& fields) {
  Locked op(*this);
  if (!header_ || column < 0 || column >= s_.columnCount) return FALSE;
  TreeListColumn& record = s_.columns[column];
  HDITEM headerItem = HeaderFieldsOf(fields);
  if (fields.mask & LVCF_FMT) record.align = AlignOf(fields.fmt);
  // The header and the requested width change; the rows keep the current width.
  if (fields.mask & LVCF_WIDTH) {
    headerItem.mask |= HDI_WIDTH;
    headerItem.cxy = fields.cx;
    record.width = fields.cx;
    RecomputeWidthSums();
  }
  // A call that changes only the marker leaves the mask at 0 and skips the header.
  if (headerItem.mask != 0 &&
      header_->HeaderProc(HDM_SETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&headerItem)) == FALSE)
    return FALSE;
  if (fields.mask & TLCF_MARKER) {
    const bool marker = (fields.fmt & TLCFMT_MARKER) != 0;
    if (marker != record.marker) {
      record.marker = marker;
      RecomputeWidthSums();
      InvalidateArea(s_.columnX[column] - s_.scrollX, s_.headerHeight, s_.columnX[column + 1] - s_.scrollX,
                     s_.clientHeight);
    }
  }
  return TRUE;
}

// Two failures differ: no header gives 0, while a column the header refuses gives the fallback.
int TreeList::GetColumnWidth(int column, int fallback) {
  Locked op(*this);
  if (!header_) return 0;
  HDITEM headerItem;
  headerItem.mask = HDI_WIDTH;
  if (header_->HeaderProc(HDM_GETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&headerItem)) == FALSE)
    return fallback;
  return headerItem.cxy;
}

BOOL TreeList::SetColumnWidth(int column, int width) {
  Locked op(*this);
  if (!header_) return FALSE;
  HDITEM headerItem;
  headerItem.mask = HDI_WIDTH;
  headerItem.cxy = width;
  const LRESULT answer =
      header_->HeaderProc(HDM_SETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&headerItem));
  // The record follows only after the header has accepted the width. The column's current width
  // and the other columns' shares are not recomputed here.
  if (answer != FALSE && column >= 0 && column < s_.columnCount) {
    s_.columns[column].width = width;
    RecomputeWidthSums();
  }
  return answer != FALSE ? TRUE : FALSE;
}

}  // namespace harrowg9
