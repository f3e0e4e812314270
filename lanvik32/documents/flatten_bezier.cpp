#include "lanvik32/documents/flatten_bezier.h"

#include <cstdint>

#include "lanvik32/documents/drawing_numbers.h"
#include "lanvik32/image/library_state.h"
#include "platform/base/global_memory.h"
#include "platform/draw/drawing.h"

namespace lanvik32 {

namespace {

constexpr int kLevels = 3;

struct Point {
  double x, y;
};

Point Middle(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

platform::HGLOBAL PointBuffer(const ViewerSettingsBlock& block) {
  return reinterpret_cast<platform::HGLOBAL>(static_cast<std::uintptr_t>(block.WPGPointBuffer));
}

// Appends the four points to the block's point buffer, growing it to capacity + count + 4 points
// when the count plus four reaches its capacity; a buffer that cannot grow keeps what it has.
void Collect(const Point (&points)[4]) {
  ViewerSettingsBlock& block = *SettingsBlock();
  platform::HGLOBAL buffer = PointBuffer(block);
  if (buffer == nullptr) return;
  if (block.WPGPointCount + 4 >= block.WPGPointCapacity) {
    const std::uint32_t capacity = block.WPGPointCapacity + block.WPGPointCount + 4;
    const platform::HGLOBAL grown =
        platform::GlobalReAlloc(buffer, static_cast<std::size_t>(capacity) * sizeof(platform::POINT), platform::GHND);
    if (grown == nullptr) return;
    buffer = grown;
    block.WPGPointBuffer = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(grown));
    block.WPGPointCapacity = capacity;
  }
  auto* stored = static_cast<platform::POINT*>(platform::GlobalLock(buffer));
  if (stored == nullptr) return;
  if ((block.WPGPointCount + 4) * sizeof(platform::POINT) <= platform::GlobalSize(buffer)) {
    for (const Point& p : points)
      stored[block.WPGPointCount++] = platform::POINT{TruncateToInt(p.x), TruncateToInt(p.y)};
  }
  platform::GlobalUnlock(buffer);
}

void Subdivide(platform::HDC dc, const Point (&curve)[4], int level) {
  if (level == kLevels) {
    if (SettingsBlock()->WPGObjectFilled != 0) {
      Collect(curve);
      return;
    }
    platform::MoveToEx(dc, TruncateToInt(curve[0].x), TruncateToInt(curve[0].y), nullptr);
    for (int i = 1; i < 4; ++i) platform::LineTo(dc, TruncateToInt(curve[i].x), TruncateToInt(curve[i].y));
    return;
  }
  const Point p12 = Middle(curve[0], curve[1]), p23 = Middle(curve[1], curve[2]), p34 = Middle(curve[2], curve[3]);
  const Point p123 = Middle(p12, p23), p234 = Middle(p23, p34);
  const Point middle = Middle(p123, p234);
  const Point first[4] = {curve[0], p12, p123, middle};
  const Point second[4] = {middle, p234, p34, curve[3]};
  Subdivide(dc, first, level + 1);
  Subdivide(dc, second, level + 1);
}

}  // namespace

void FlattenBezier(platform::HDC dc, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                   double y4) {
  const Point curve[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  Subdivide(dc, curve, 0);
}

}  // namespace lanvik32
