#pragma once
// Numbers of a drawing file made device coordinates: truncated toward zero like a C cast, but a
// value past what a coordinate can hold (or not a number) stays inside the range instead of
// being undefined.
#include <algorithm>
#include <cmath>

namespace lanvik32 {

inline int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLimit = 1 << 27;
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

}  // namespace lanvik32
