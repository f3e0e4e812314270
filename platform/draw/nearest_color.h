#pragma once
// The nearest colour of a table (colour tables and palettes alike): the smallest squared
// distance, the first of equal ones.
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/draw/gdi_records.h"

namespace platform::draw {

inline std::array<long, 3> ChannelsOf(const RGBQUAD& q) { return {q.rgbRed, q.rgbGreen, q.rgbBlue}; }
inline std::array<long, 3> ChannelsOf(const PALETTEENTRY& e) { return {e.peRed, e.peGreen, e.peBlue}; }

// `rgb` is 0x00RRGGBB.
template <typename Entry>
int NearestIndex(const std::vector<Entry>& entries, std::uint32_t rgb) {
  const long r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  int best = 0;
  long bestDistance = std::numeric_limits<long>::max();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::array<long, 3> c = ChannelsOf(entries[i]);
    const long distance = (r - c[0]) * (r - c[0]) + (g - c[1]) * (g - c[1]) + (b - c[2]) * (b - c[2]);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
      if (distance == 0) break;
    }
  }
  return best;
}

}  // namespace platform::draw
