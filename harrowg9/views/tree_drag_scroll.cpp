/*
 * Turns drag positions over a tree into scroll codes. GetDragScrollZone sorts a point into zone
 * flags, and TreeDragScroll::Over compares them with the flags of the call before to decide when a
 * wait starts and when a code is due.
 */
#include "harrowg9/views/tree_drag_scroll.h"

namespace harrowg9 {

// Left and top win where margins overlap. With left 0 and right 100, x 11 is still in the left
// margin and x 89 is the first in the right one.
unsigned GetDragScrollZone(DragPoint point, DragClientRect client, bool overCollapsedParent) {
  if (point.x < client.left || point.x >= client.right || point.y < client.top || point.y >= client.bottom) return 0;
  unsigned zone = kDragZoneInside;
  if (point.x <= client.left + kDragScrollMargin) {
    zone |= kDragZoneLeft;
  } else if (point.x >= client.right - kDragScrollMargin) {
    zone |= kDragZoneRight;
  }
  if (point.y <= client.top + kDragScrollMargin) {
    zone |= kDragZoneTop;
  } else if (point.y >= client.bottom - kDragScrollMargin) {
    zone |= kDragZoneBottom;
  }
  if (zone == kDragZoneInside && overCollapsedParent) zone |= kDragZoneHover;
  return zone;
}

void TreeDragScroll::Enter(DragPoint point) {
  horizontal_ = vertical_ = kNoScroll;
  last_ = point;
}

void TreeDragScroll::Leave() { horizontal_ = vertical_ = kNoScroll; }

TreeDragScroll::Step TreeDragScroll::Over(DragPoint point, unsigned zone, std::uint64_t nowMs) {
  Step step;
  // A resting pointer still has to be followed inside a margin, because only repeated calls let
  // the delay run out.
  if (point == last_ && (lastZone_ & kDragZoneScrolling) == 0) return step;
  if (zone == 0) {
    horizontal_ = vertical_ = kNoScroll;
    lastZone_ = 0;
    last_ = point;
    return step;
  }
  if ((zone & kDragZoneHover) != 0 && (lastZone_ & kDragZoneHover) == 0) hoverTick_ = nowMs;
  // Hovering over a collapsed item only marks the effect; the item is never expanded.
  const auto follow = [&](unsigned back, unsigned forward, int& code) {
    const unsigned now = zone & (back | forward);
    if (now == 0) {
      code = kNoScroll;
    } else if (now != (lastZone_ & (back | forward))) {
      // Entering a margin on either axis restarts the one shared wait, so sliding from the top
      // edge into a corner also pauses the vertical scrolling.
      hoverTick_ = nowMs;
      code = (now & back) != 0 ? kScrollLineBack : kScrollLineForward;
    }
  };
  follow(kDragZoneLeft, kDragZoneRight, horizontal_);
  follow(kDragZoneTop, kDragZoneBottom, vertical_);
  const bool ticking = horizontal_ != kNoScroll || vertical_ != kNoScroll;
  step.scrollEffect = (zone & kDragZoneScrolling) != 0;
  if (ticking && nowMs - hoverTick_ > kDragScrollDelayMs) {
    step.horizontal = horizontal_;
    step.vertical = vertical_;
  }
  lastZone_ = zone;
  last_ = point;
  return step;
}

}  // namespace harrowg9
