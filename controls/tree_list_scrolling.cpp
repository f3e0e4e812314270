// The client size, the scroll bars and the scroll messages.
#include <algorithm>

#include "controls/tree_list.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr int kLinePixels = 16;
// A wheel notch (120) scrolls two rows.
constexpr int kWheelDeltaPerRow = WHEEL_DELTA / 2;

}  // namespace

void TreeList::Resize(int width, int height) {
  Locked op(*this);
  if (width > 0 && width != s_.clientWidth) {
    const int oldWidth = s_.clientWidth;
    s_.clientWidth = width;
    // The weighted columns share the change in width, so this must come before their positions are
    // computed.
    if (s_.weightedCount > 0) DistributeWidth(width - oldWidth);
    const int edge = RecomputeColumnPositions();
    // The edge is a content position; taking off scrollX turns it into a client one.
    if (edge != kNoEdgeMoved) InvalidateArea(edge - s_.scrollX, 0, width, s_.clientHeight);
    if (width > oldWidth) InvalidateArea(oldWidth, 0, width, s_.clientHeight);
    MoveHeader();
    UpdateHScroll();
  }
  if (height > 0 && height != s_.clientHeight) {
    // Only the newly uncovered strip is repainted, which needs the old height, so it comes before
    // the assignment.
    if (height > s_.clientHeight) InvalidateArea(0, s_.clientHeight, s_.clientWidth, height);
    s_.clientHeight = height;
    RecomputePageRows();
    UpdateVScroll();
  }
}

void TreeList::RecomputePageRows() {
  // Without a row height there is nothing to divide by, and the earlier page counts stay.
  if (s_.itemHeight <= 0) return;
  const int area = std::max(s_.clientHeight - s_.headerHeight, 0);
  // Rounded up to count a partly visible last row: an area of 100 with rows of 18 gives 6 here and
  // 5 full rows below.
  s_.pageRowsPartial = (s_.itemHeight + area - 1) / s_.itemHeight;
  s_.pageRows = area / s_.itemHeight;
}

void TreeList::MoveHeader() {
  if (header_) header_->Move(RECT{-s_.scrollX, 0, s_.clientWidth, s_.headerHeight});
}

int TreeList::HScrollLimit() const {
  // Negative when the columns are narrower than the window, so callers must bound it at 0.
  if (s_.columnCount > 0) return s_.columnX[s_.columnCount] - s_.clientWidth / 2 - s_.clientWidth / 2;
  return s_.contentWidth - s_.clientWidth / 2;
}

// One empty row may show below the last.
int TreeList::TopRowLimit() const { return std::max(0, s_.rowCount - s_.pageRows + 1); }

void TreeList::UpdateHScroll() {
  // The range counts pixels from 0, so its end is the width less one. Content of 400 in a page of
  // 400 ends at 399 and therefore counts as fitting.
  int maximum = (s_.columnCount > 0 ? s_.columnX[s_.columnCount] : s_.contentWidth) - 1;
  const int page = s_.clientWidth;
  if ((s_.style & TVS_NOSCROLL) || (s_.exStyle & TLS_EX_NOHSCROLL)) maximum = 0;
  if (page > maximum && s_.scrollX != 0) {
    // Set directly, since SetScrollX would call back into this method.
    s_.scrollX = 0;
    InvalidateItemArea();
    MoveHeader();
  }
  s_.lastHMax = maximum;
  s_.lastHPage = page;
  scrollWanted_[SB_HORZ] = ScrollBarValues{maximum, page, s_.scrollX};
}

void TreeList::UpdateVScroll() {
  // The range ends at rowCount, not one less, to leave room for the empty row: 20 rows and a page
  // of 5 give a top row limit of 16, which is maximum - page + 1.
  int maximum = s_.rowCount;
  const int page = s_.pageRows;
  if (s_.style & TVS_NOSCROLL) maximum = 0;
  // Fewer rows (a collapse, a deletion) pull the top row back into the range.
  int topRow = std::min(s_.topRow, TopRowLimit());
  if (page > maximum) topRow = 0;
  if (topRow != s_.topRow) {
    s_.topRow = topRow;
    InvalidateItemArea();
  }
  s_.lastVMax = maximum;
  s_.lastVPage = page;
  // Only noted here; FlushScrollBars hands the values to the window later.
  scrollWanted_[SB_VERT] = ScrollBarValues{maximum, page, s_.topRow};
}

void TreeList::FlushScrollBars(Guard& guard) {
  for (const int bar : {SB_HORZ, SB_VERT}) {
    const ScrollBarValues wanted = scrollWanted_[bar];
    if (wanted == scrollShown_[bar]) continue;
    // Recorded before the lock is released, so a flush that runs during the call below finds
    // nothing left to send for this bar.
    scrollShown_[bar] = wanted;
    if (shownIn_ == nullptr) continue;
    guard.unlock();
    shownIn_->SetScrollBar(bar, wanted.maximum, wanted.page, wanted.position);
    guard.lock();
  }
}

void TreeList::ResetScrollBars() {
  Locked op(*this);
  // Values that differ from a real page size, so the next flush sends both bars again.
  scrollShown_.fill(ScrollBarValues{-1, -1, -1});
  UpdateHScroll();
  UpdateVScroll();
}

// Takes x as given, so callers do the clamping; UpdateHScroll may still return it to 0 when the
// content fits.
void TreeList::SetScrollX(int x) {
  if (x == s_.scrollX) return;
  s_.scrollX = x;
  MoveHeader();
  UpdateHScroll();
  InvalidateItemArea();
}

void TreeList::SetTopRow(int row) {
  if (row == s_.topRow) return;
  s_.topRow = row;
  UpdateVScroll();
  InvalidateItemArea();
}

void TreeList::Scroll(int bar, WORD code, int thumb) {
  Locked op(*this);
  // The editor stays over its text: no scrolling while it is open.
  if (s_.editItem != 0) return;
  if (bar == SB_HORZ) {
    int x = s_.scrollX;
    switch (code) {
      case SB_LINELEFT:
        x -= kLinePixels;
        break;
      case SB_LINERIGHT:
        x += kLinePixels;
        break;
      case SB_PAGELEFT:
        x -= s_.clientWidth;
        break;
      case SB_PAGERIGHT:
        x += s_.clientWidth;
        break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK:
        x = thumb;
        break;
      default:
        return;
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    SetScrollX(std::clamp(x, 0, std::max(0, HScrollLimit())));
    return;
  }
  // One row of the old page stays in view, and a very small window still moves by one row.
  const int page = std::max(s_.pageRows - 1, 1);
  int row = s_.topRow;
  switch (code) {
    case SB_LINEUP:
      row -= 1;
      break;
    case SB_LINEDOWN:
      row += 1;
      break;
    case SB_PAGEUP:
      row -= page;
      break;
    case SB_PAGEDOWN:
      row += page;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      row = thumb;
      break;
    default:
      return;
  }
  SetTopRow(std::clamp(row, 0, TopRowLimit()));
}

// Returns 0 when a button or modifier key is held or the editor is open, and 1 otherwise, even if
// the list is already at its end.
LRESULT TreeList::MouseWheel(WORD keys, int delta) {
  Locked op(*this);
  if (keys & (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON)) return 0;
  if (s_.editItem != 0) return 0;
  const int row = std::clamp(s_.topRow - delta / kWheelDeltaPerRow, 0, TopRowLimit());
  if (row == s_.topRow || (s_.style & TVS_NOSCROLL)) return 1;
  SetTopRow(row);
  return 1;
}

}  // namespace harrowg9
