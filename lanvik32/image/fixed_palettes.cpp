/*
 * Builds the fixed colour tables once each, on first use, and returns references to them that stay
 * valid. The 16-colour table is cut from the twenty system colours, and its cube version is found
 * by searching the cube table. The rest converts between colour vectors and LOGPALETTE records and
 * caches nearest-colour answers.
 */
#include "lanvik32/image/fixed_palettes.h"

#include <cstring>

#include "platform/draw/nearest_color.h"
#include "platform/draw/palette_tables.h"

namespace lanvik32 {

namespace {

unsigned NearestIndex(const PaletteColors& colors, int red, int green, int blue) {
  return static_cast<unsigned>(platform::draw::NearestIndex(colors, (std::uint32_t(red) << 16) | (green << 8) | blue));
}

}  // namespace

PALETTEENTRY EntryOf(BYTE red, BYTE green, BYTE blue) { return PALETTEENTRY{red, green, blue, 0}; }

const PaletteColors& CubePalette() {
  static const PaletteColors cube = [] {
    PaletteColors colors;
    // Counting down puts white at index 0 and black at 215. An entry's index is 36 x (5 - r/51) +
    // 6 x (5 - g/51) + (5 - b/51), so (255, 0, 51) is 0 + 30 + 4 = 34.
    for (int r = 255; r >= 0; r -= 51)
      for (int g = 255; g >= 0; g -= 51)
        for (int b = 255; b >= 0; b -= 51)
          colors.push_back(EntryOf(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b)));
    return colors;
  }();
  return cube;
}

const PaletteColors& Vga16Palette() {
  // The static colours without money green, sky blue, cream and medium grey.
  static const PaletteColors vga = [] {
    const PaletteColors& all = StaticSystemColors();
    // Entries 0 to 7 and 12 to 19 are kept, which makes 16.
    PaletteColors colors(all.begin(), all.begin() + 8);
    colors.insert(colors.end(), all.begin() + 12, all.end());
    return colors;
  }();
  return vga;
}

const PaletteColors& Cube16Palette() {
  static const PaletteColors cube16 = [] {
    PaletteColors colors;
    // Order is kept, so index i here stands for index i of the VGA palette. Dark red 128 becomes
    // 153, which is 25 away, rather than 102, which is 26 away.
    for (const PALETTEENTRY& e : Vga16Palette())
      colors.push_back(CubePalette()[NearestIndex(CubePalette(), e.peRed, e.peGreen, e.peBlue)]);
    return colors;
  }();
  return cube16;
}

const PaletteColors& MonoPalette() {
  static const PaletteColors mono = {EntryOf(0, 0, 0), EntryOf(255, 255, 255)};
  return mono;
}

const PaletteColors& StaticSystemColors() {
  static const PaletteColors colors = {
      EntryOf(0, 0, 0),       EntryOf(128, 0, 0),     EntryOf(0, 128, 0),     EntryOf(128, 128, 0),
      EntryOf(0, 0, 128),     EntryOf(128, 0, 128),   EntryOf(0, 128, 128),   EntryOf(192, 192, 192),
      EntryOf(192, 220, 192), EntryOf(166, 202, 240), EntryOf(255, 251, 240), EntryOf(160, 160, 164),
      EntryOf(128, 128, 128), EntryOf(255, 0, 0),     EntryOf(0, 255, 0),     EntryOf(255, 255, 0),
      EntryOf(0, 0, 255),     EntryOf(255, 0, 255),   EntryOf(0, 255, 255),   EntryOf(255, 255, 255)};
  return colors;
}

void PaletteFromColorList(LOGPALETTE* palette, const BYTE* triples, unsigned count) {
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(count);
  for (unsigned i = 0; i < count; ++i)
    palette->palPalEntry[i] = EntryOf(triples[i * 3], triples[i * 3 + 1], triples[i * 3 + 2]);
}

PaletteColors PaletteEntriesOf(const LOGPALETTE* palette) {
  if (palette == nullptr) return {};
  return PaletteColors(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
}

void FillLogPalette(LOGPALETTE* palette, const PaletteColors& colors) {
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(colors.size());
  // An empty vector may have a null data pointer, which memcpy must not be given.
  if (!colors.empty()) std::memcpy(palette->palPalEntry, colors.data(), colors.size() * sizeof(PALETTEENTRY));
}

// The colour packed as 0xRRGGBB is the cache key. The finder refers to the caller's palette, which
// must outlive it and stay unchanged, since remembered indexes are not checked again.
unsigned NearestColorFinder::Nearest(BYTE red, BYTE green, BYTE blue) {
  const std::uint32_t key = (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
  const auto found = known_.find(key);
  if (found != known_.end()) return found->second;
  const unsigned index = NearestIndex(colors_, red, green, blue);
  known_.emplace(key, index);
  return index;
}

}  // namespace lanvik32
