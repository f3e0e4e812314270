/*
 * Walks a line pixel by pixel and pairs each step with one step of the pen's dash pattern. The
 * pattern position lives in the object, so one CosmeticLine has to serve all segments of a
 * connected figure, in drawing order. Segment takes the on or off state from NextOn, or calls Skip
 * when nothing can be visible.
 */
#include "platform/draw/cosmetic_line.h"

#include <algorithm>
#include <cstdlib>

namespace platform::draw {

CosmeticLine::CosmeticLine(int penStyle) {
  switch (penStyle & PS_STYLE_MASK) {
    case PS_DASH: pattern_ = {18, 6}; break;
    case PS_DOT: pattern_ = {3, 3}; break;
    case PS_DASHDOT: pattern_ = {9, 6, 3, 6}; break;
    case PS_DASHDOTDOT: pattern_ = {9, 3, 3, 3, 3, 3}; break;
    case PS_ALTERNATE: alternate_ = true; break;
    default: break;
  }
  // Starts inside the first dash; with 0 left, the first NextOn would move straight on to the gap.
  if (!pattern_.empty()) left_ = pattern_[0];
}

bool CosmeticLine::NextOn() {
  if (alternate_) {
    const bool on = alternateOn_;
    alternateOn_ = !alternateOn_;
    return on;
  }
  if (pattern_.empty()) return true;
  // Moves on only when the next pixel is asked for. With PS_DOT, calls 1 to 3 are on, call 4
  // enters the gap, and call 7 wraps round to part 0.
  while (left_ == 0) {
    part_ = (part_ + 1) % pattern_.size();
    left_ = pattern_[part_];
  }
  --left_;
  return part_ % 2 == 0;
}

void CosmeticLine::Skip(std::int64_t pixels) {
  if (alternate_) {
    if (pixels % 2 != 0) alternateOn_ = !alternateOn_;
    return;
  }
  if (pattern_.empty()) return;
  std::int64_t period = 0;
  for (const int part : pattern_) period += part;
  // Whole periods change nothing: 100 pixels of PS_DASH (period 24) need only 4 steps.
  for (std::int64_t i = pixels % period; i > 0; --i) NextOn();
}

void CosmeticLine::Segment(int x0, int y0, int x1, int y1, const RECT& keep, std::vector<LinePixel>& out) {
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  // A segment beside the device draws nothing there: only its length counts.
  if (std::max(x0, x1) < keep.left || std::min(x0, x1) >= keep.right || std::max(y0, y1) < keep.top ||
      std::min(y0, y1) >= keep.bottom) {
    // The longer axis gives the number of pixels the loop below would have visited.
    Skip(std::max(dx, dy));
    return;
  }
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx - dy;
  int x = x0, y = y0;
  while (x != x1 || y != y1) {
    // Asked before the bounds test, so clipped pixels use up the pattern too and the visible
    // dashes stay in place.
    const bool on = NextOn();
    if (x >= keep.left && x < keep.right && y >= keep.top && y < keep.bottom) out.push_back(LinePixel{x, y, on});
    // Both tests need the error from before either step. From (0, 0) to (4, 2) this visits (0, 0),
    // (1, 0), (2, 1) and (3, 1).
    const int twice = 2 * error;
    if (twice > -dy) {
      error -= dy;
      x += sx;
    }
    if (twice < dx) {
      error += dx;
      y += sy;
    }
  }
}

}  // namespace platform::draw
