#pragma once
// Scrolling a tree while something is dragged over it: a pointer held in an 11-pixel margin
// for more than 200 ms scrolls one line towards that margin on every drag event. The window
// hands in the points, its client rectangle and the time, and sends the scroll codes it gets.
#include <cstdint>

namespace harrowg9 {

// Zone flags of a point.
inline constexpr unsigned kDragZoneInside = 0x01;
inline constexpr unsigned kDragZoneLeft = 0x02;
inline constexpr unsigned kDragZoneRight = 0x04;
inline constexpr unsigned kDragZoneTop = 0x08;
inline constexpr unsigned kDragZoneBottom = 0x10;
inline constexpr unsigned kDragZoneHover = 0x20;  // over a collapsed item with children
inline constexpr unsigned kDragZoneScrolling = 0x3E;

inline constexpr int kDragScrollMargin = 11;
inline constexpr std::uint64_t kDragScrollDelayMs = 200;

// Scroll codes: SB_LINELEFT/SB_LINEUP 0, SB_LINERIGHT/SB_LINEDOWN 1.
inline constexpr int kScrollLineBack = 0;
inline constexpr int kScrollLineForward = 1;
inline constexpr int kNoScroll = 0xFFFF;

struct DragPoint {
  int x = 0;
  int y = 0;
  bool operator==(const DragPoint&) const = default;
};
struct DragClientRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The zone flags of the point in the client rectangle; `overCollapsedParent`: the item under
// the point has children and is not expanded.
unsigned GetDragScrollZone(DragPoint point, DragClientRect client, bool overCollapsedParent);

class TreeDragScroll {
 public:
  struct Step {
    bool scrollEffect = false;  // the drop effect gains DROPEFFECT_SCROLL
    int horizontal = kNoScroll;  // WM_HSCROLL code to send now, or none
    int vertical = kNoScroll;    // WM_VSCROLL code to send now, or none
  };

  void Enter(DragPoint point);
  Step Over(DragPoint point, unsigned zone, std::uint64_t nowMs);
  void Leave();

 private:
  DragPoint last_{};
  std::uint64_t hoverTick_ = 0;  // when the pointer entered the current margin; used while a code is set
  int horizontal_ = kNoScroll;
  int vertical_ = kNoScroll;
  unsigned lastZone_ = 0;
};

}  // namespace harrowg9
