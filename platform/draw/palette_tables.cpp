/*
 * Builds the fixed colour tables at their first use and hands out references to the same vectors
 * from then on. The halftone table takes its two ends from the static colours, so a change to
 * their order shows in both.
 */
#include "platform/draw/palette_tables.h"

#include "platform/draw/dib_format.h"
#include "platform/draw/nearest_color.h"

namespace platform::draw {

const std::vector<PALETTEENTRY>& StaticColors() {
  static const std::vector<PALETTEENTRY> colors = {
      {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
      {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
      {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
      {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};
  return colors;
}

const std::vector<PALETTEENTRY>& HalftoneEntries() {
  static const std::vector<PALETTEENTRY> entries = [] {
    std::vector<PALETTEENTRY> table(StaticColors().begin(), StaticColors().begin() + 10);
    for (int r = 0; r < 6; ++r) {
      for (int g = 0; g < 6; ++g) {
        for (int b = 0; b < 6; ++b) {
          table.push_back(PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0});
        }
      }
    }
    // Greys that the cube lacks, evenly between its steps.
    for (int i = 0; i < 20; ++i) {
      // Steps of 12 from 8, with 3 more for each full 51 passed: i = 0 gives 8, i = 5 gives 8 + 60
      // + 3 = 71, i = 19 gives 248.
      const int level = 8 + i * 12 + (i * 12) / 51 * 3;
      const BYTE v = static_cast<BYTE>(level > 250 ? 250 : level);
      table.push_back(PALETTEENTRY{v, v, v, 0});
    }
    // 10 + 216 + 20 + 10 makes the 256 entries.
    table.insert(table.end(), StaticColors().begin() + 10, StaticColors().end());
    return table;
  }();
  return entries;
}

// An empty table also gives 0, so callers check for that first.
int NearestEntry(const std::vector<PALETTEENTRY>& entries, COLORREF color) {
  return NearestIndex(entries, RgbOfColorRef(color));
}

}  // namespace platform::draw
