#pragma once
// One-pixel lines as the device draws them: from the first point up to, not including, the last,
// with the dash pattern of the pen style running on from segment to segment.
#include <cstdint>
#include <vector>

#include "platform/draw/gdi_types.h"

namespace platform::draw {

struct LinePixel {
  int x;
  int y;
  bool on;  // false: a gap of a styled pen
};

class CosmeticLine {
 public:
  explicit CosmeticLine(int penStyle);
  // Appends the pixels of the segment (x0, y0) .. (x1, y1), the last point left out, that lie
  // inside `keep`; a segment wholly outside it only moves the dash pattern on.
  void Segment(int x0, int y0, int x1, int y1, const RECT& keep, std::vector<LinePixel>& out);

 private:
  bool NextOn();
  // Moves the pattern on by `pixels` without drawing them.
  void Skip(std::int64_t pixels);
  std::vector<int> pattern_;  // alternating on and off lengths; empty: solid
  std::size_t part_ = 0;
  int left_ = 0;
  bool alternate_ = false;
  bool alternateOn_ = true;
};

}  // namespace platform::draw
