#pragma once
// Points, sizes and rectangles as the system's window and drawing code passes them. A rectangle
// holds its left and top edge and excludes its right and bottom edge.
#include "platform/base/win_types.h"

namespace platform {

struct POINT {
  LONG x = 0;
  LONG y = 0;
  bool operator==(const POINT&) const = default;
};

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
  bool operator==(const SIZE&) const = default;
};

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  bool operator==(const RECT&) const = default;
};

}  // namespace platform
