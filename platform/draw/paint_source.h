#pragma once
// What a brush paints at a device pixel: one colour, or a tile (hatch or pattern) repeated from
// the brush origin, where a hatch on a transparent background leaves some pixels alone.
#include <cstdint>
#include <vector>

#include "platform/draw/cairo_library.h"

namespace platform::draw {

struct PaintSource {
  bool none = false;  // the null brush: nothing is painted
  bool tiled = false;
  std::uint32_t rgb = 0;
  int tileWidth = 0;
  int tileHeight = 0;
  std::vector<std::uint32_t> tile;
  std::vector<std::uint8_t> tileOpaque;  // 0: the destination stays
  int originX = 0;
  int originY = 0;

  static PaintSource Solid(std::uint32_t rgb) {
    PaintSource paint;
    paint.rgb = rgb;
    return paint;
  }

  // False where nothing is painted.
  bool At(int x, int y, std::uint32_t& out) const {
    if (none) return false;
    if (!tiled) {
      out = rgb;
      return true;
    }
    int tx = (x - originX) % tileWidth, ty = (y - originY) % tileHeight;
    if (tx < 0) tx += tileWidth;
    if (ty < 0) ty += tileHeight;
    const std::size_t i = static_cast<std::size_t>(ty) * tileWidth + tx;
    if (!tileOpaque[i]) return false;
    out = tile[i];
    return true;
  }

  // A cairo source for vector devices; the caller destroys it.
  cairo_pattern_t* CreateCairoPattern() const;
};

}  // namespace platform::draw
