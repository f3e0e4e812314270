#pragma once
// The fixed palettes pictures are reduced to, and the nearest-colour search every reduction
// shares.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "lanvik32/image/dib_records.h"

namespace lanvik32 {

using PaletteColors = std::vector<PALETTEENTRY>;

// 216 entries: red outermost, then green, then blue, each 255, 204, 153, 102, 51, 0.
const PaletteColors& CubePalette();
// Black, dark red, dark green, dark yellow, dark blue, dark magenta, dark cyan, light grey,
// grey, red, green, yellow, blue, magenta, cyan, white.
const PaletteColors& Vga16Palette();
// The VGA colours, each replaced by its nearest cube colour.
const PaletteColors& Cube16Palette();
const PaletteColors& MonoPalette();
// The twenty colours a palette device keeps for itself.
const PaletteColors& StaticSystemColors();

PALETTEENTRY EntryOf(BYTE red, BYTE green, BYTE blue);
inline RGBQUAD QuadOf(const PALETTEENTRY& e) { return RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0}; }
inline PALETTEENTRY EntryOf(const RGBQUAD& q) { return PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0}; }

// Fills a LOGPALETTE (room for every colour) from red-green-blue triples.
void PaletteFromColorList(LOGPALETTE* palette, const BYTE* triples, unsigned count);
PaletteColors PaletteEntriesOf(const LOGPALETTE* palette);
void FillLogPalette(LOGPALETTE* palette, const PaletteColors& colors);

// The entry nearest a colour by squared distance, the first of equal ones; remembers answers,
// as pictures repeat their colours.
class NearestColorFinder {
 public:
  explicit NearestColorFinder(const PaletteColors& colors) : colors_(colors) {}
  unsigned Nearest(BYTE red, BYTE green, BYTE blue);

 private:
  const PaletteColors& colors_;
  std::unordered_map<std::uint32_t, unsigned> known_;
};

}  // namespace lanvik32
