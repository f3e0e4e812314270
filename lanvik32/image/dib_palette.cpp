#include "lanvik32/image/dib_palette.h"

#include <algorithm>
#include <cstring>

#include "lanvik32/image/color_quantizer.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/median_cut_palette.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/palettes.h"

namespace lanvik32 {

namespace {

PaletteColors TableOf(LockedDib& picture) {
  const DibLayout& layout = picture.Layout();
  PaletteColors colors;
  const DWORD count = std::min<DWORD>(layout.colors, 256);
  if (layout.headerSize == 12) {
    const BYTE* triple = picture.Data() + layout.headerSize;
    for (DWORD i = 0; i < count; ++i, triple += 3) colors.push_back(EntryOf(triple[2], triple[1], triple[0]));
  } else {
    for (DWORD i = 0; i < count; ++i) colors.push_back(EntryOf(picture.Colors()[i]));
  }
  return colors;
}

PaletteColors QuantizerPalette(LockedDib& picture, unsigned colors) {
  if (picture.Layout().bitCount != 24 || !picture.HasRows()) return {};
  const std::vector<BYTE> triples = PackedTriples(picture);
  BYTE blues[256], greens[256], reds[256];
  int chosen = 0;
  if (QuantizeTrueColor(triples.data(), picture.Layout().width, picture.Layout().height, nullptr, blues, greens, reds,
                        static_cast<int>(colors), &chosen) != 0)
    return {};
  PaletteColors palette;
  for (int i = 0; i < chosen; ++i) palette.push_back(EntryOf(reds[i], greens[i], blues[i]));
  return palette;
}

}  // namespace

std::vector<BYTE> PackedTriples(LockedDib& picture) {
  const DibLayout& layout = picture.Layout();
  std::vector<BYTE> triples(static_cast<std::size_t>(layout.width) * layout.height * 3);
  for (LONG row = 0; row < layout.height; ++row)
    std::memcpy(triples.data() + static_cast<std::size_t>(row) * layout.width * 3, picture.StoredRow(row),
                static_cast<std::size_t>(layout.width) * 3);
  return triples;
}

PaletteColors DibPaletteColors(LockedDib& picture, int kind, unsigned colors) {
  if (!picture) return {};
  if (picture.Layout().colors != 0) return TableOf(picture);
  if (kind == 2) return picture.HasRows() ? PaletteWithBudget(picture, colors) : PaletteColors{};
  if (kind == 3) return QuantizerPalette(picture, colors);
  switch (colors) {
    case 2: return MonoPalette();
    case 16: return kind == 1 ? Cube16Palette() : Vga16Palette();
    case 256:
      if (kind == 1) return CubePalette();
      if (kind == 0) return HalftonePalette();
      return {};
    default: return {};
  }
}

PaletteColors DepthPalette(int bitCount, int kind) {
  switch (bitCount) {
    case 1: return MonoPalette();
    case 4: return kind == 1 ? Cube16Palette() : Vga16Palette();
    case 8: return kind == 1 ? CubePalette() : HalftonePalette();
    default: return {};
  }
}

PaletteColors SettingsBlockPalette(int bitCount) {
  const ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr || block->PaletteEntries == nullptr) return {};
  const LOGPALETTE* palette = block->PaletteEntries;
  // The buffer has room for PaletteColorCount entries: a count past it is not to be trusted.
  const std::size_t count =
      std::min({std::size_t{palette->palNumEntries}, std::size_t{block->PaletteColorCount}, std::size_t{1} << bitCount});
  return PaletteColors(palette->palPalEntry, palette->palPalEntry + count);
}

PaletteColors HalftonePalette() {
  const platform::HPALETTE halftone = platform::CreateHalftonePalette(nullptr);
  PaletteColors colors = PaletteColorsOf(halftone);
  platform::DeleteObject(halftone);
  return colors;
}

PaletteColors PaletteColorsOf(platform::HPALETTE palette) {
  PaletteColors colors(platform::GetPaletteEntries(palette, 0, 0, nullptr));
  if (!colors.empty()) platform::GetPaletteEntries(palette, 0, static_cast<UINT>(colors.size()), colors.data());
  return colors;
}

}  // namespace lanvik32
