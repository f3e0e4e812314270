/*
 * Keeps one process-wide table of colour slots with a brush beside each, every access going
 * through the draw lock. A brush is made at the first request for its slot and kept, so later
 * requests return the same handle. Replacing the colours rewrites the brushes already made instead
 * of making new ones, so handles given out earlier stay valid and carry the new colour.
 */
#include "platform/draw/system_colors.h"

#include "platform/draw/gdi_object_table.h"

namespace platform {

namespace {

struct SystemColors {
  std::array<COLORREF, kSystemColorCount> colors = {
      RGB(200, 200, 200), RGB(0, 78, 152),    RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
      RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
      RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
      RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
      RGB(240, 240, 240)};
  std::array<HBRUSH, kSystemColorCount> brushes{};
};

// The static is built at the first call; the callers below take DrawLock before they reach it.
SystemColors& Table() {
  static SystemColors table;
  return table;
}

}  // namespace

COLORREF GetSysColor(int index) {
  std::lock_guard guard(draw::DrawLock());
  // 0 is also the value of black, which slot 7 holds by default, so the result alone does not tell
  // a missing slot from a black one.
  return index >= 0 && index < kSystemColorCount ? Table().colors[index] : 0;
}

HBRUSH GetSysColorBrush(int index) {
  std::lock_guard guard(draw::DrawLock());
  if (index < 0 || index >= kSystemColorCount) return nullptr;
  // A reference into the table, so the assignment below also stores the handle for the next call.
  HBRUSH& brush = Table().brushes[index];
  if (!brush) {
    auto object = std::make_shared<draw::BrushObject>();
    object->color = Table().colors[index];
    object->stock = true;
    brush = static_cast<HBRUSH>(draw::AddObject(std::move(object)));
  }
  return brush;
}

void SetSystemColorTable(const std::array<COLORREF, kSystemColorCount>& colors) {
  std::lock_guard guard(draw::DrawLock());
  Table().colors = colors;
  for (int i = 0; i < kSystemColorCount; ++i) {
    // A slot whose brush was not requested yet holds null and is passed over; GetSysColorBrush
    // gives it the new colour when it makes the brush.
    if (const auto brush = draw::Find<draw::BrushObject>(Table().brushes[i])) brush->color = colors[i];
  }
}

}  // namespace platform
