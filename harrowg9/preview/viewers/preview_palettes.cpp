/*
 * Fills LOGPALETTE records for the preview, either from fixed colour steps or from a picture's own
 * table, with SetEntry writing the single entries. PaletteFromDib falls back on
 * BuildDefaultPalette above 8 bits, while UseDefaultDisplayPalette also creates the GDI palette
 * and puts it into the settings block.
 */
#include "harrowg9/preview/viewers/preview_palettes.h"

#include <algorithm>

#include "common/preview_host.h"
#include "lanvik32/image/packed_dib.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/palettes.h"

namespace harrowg9 {

namespace {

// Seven reds times six greens times six blues give 252 colours, which fit into the 256 entries.
constexpr platform::BYTE kRedSteps[] = {0, 64, 128, 160, 192, 224, 255};
constexpr platform::BYTE kGreenBlueSteps[] = {0, 64, 128, 192, 224, 255};

struct Rgb {
  platform::BYTE red, green, blue;
};
// Entries 0-9 and 246-255: the colours every palette device keeps.
constexpr Rgb kStaticColors[20] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

void SetEntry(platform::LOGPALETTE* palette, unsigned index, Rgb color) {
  platform::PALETTEENTRY& entry = palette->palPalEntry[index];
  entry.peRed = color.red;
  entry.peGreen = color.green;
  entry.peBlue = color.blue;
  entry.peFlags = 0;
}

}  // namespace

unsigned BuildDefaultPalette(platform::LOGPALETTE* palette) {
  palette->palVersion = 0x300;
  palette->palNumEntries = kPreviewPaletteColors;
  unsigned index = 0;
  for (const platform::BYTE red : kRedSteps)
    for (const platform::BYTE green : kGreenBlueSteps)
      for (const platform::BYTE blue : kGreenBlueSteps) SetEntry(palette, index++, {red, green, blue});
  // The ramp has filled 0-251; the static colours overwrite 0-9 and 246-251 and fill 252-255. Ramp
  // colours thus survive from entry 10 (red 0, green 64, blue 224) to entry 245.
  for (unsigned i = 0; i < 10; ++i) {
    SetEntry(palette, i, kStaticColors[i]);
    SetEntry(palette, kPreviewPaletteColors - 10 + i, kStaticColors[10 + i]);
  }
  return kPreviewPaletteColors;
}

void UseDefaultDisplayPalette() {
  ViewerSettingsBlock* settings = PreviewHost().settings;
  if (settings == nullptr || settings->PaletteEntries == nullptr) return;
  // The old handle is gone after this, so callers must take the new one from the settings block.
  if (settings->DisplayPalette != nullptr) platform::DeleteObject(settings->DisplayPalette);
  BuildDefaultPalette(settings->PaletteEntries);
  settings->DisplayPalette = platform::CreatePalette(settings->PaletteEntries);
}

unsigned PaletteFromDib(platform::HGLOBAL dib, platform::LOGPALETTE* palette) {
  lanvik32::LockedDib picture(dib);
  if (!picture) return 0;
  const lanvik32::DibLayout& layout = picture.Layout();
  if (layout.bitCount > 8) return BuildDefaultPalette(palette);
  // Capped at the room in the LOGPALETTE. An empty table gives 0, on which ConvertDibForDisplay
  // creates no palette.
  const unsigned colors = std::min<unsigned>(layout.colors, kPreviewPaletteColors);
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<platform::WORD>(colors);
  const platform::BYTE* table = picture.Data() + layout.headerSize;
  // A core header's table holds blue, green, red triples; the others quads.
  const unsigned stride = layout.headerSize == 12 ? 3 : 4;
  for (unsigned i = 0; i < colors; ++i) {
    const platform::BYTE* color = table + i * stride;
    // The stored order is turned round: bytes 10, 20, 30 become red 30, green 20, blue 10.
    SetEntry(palette, i, {color[2], color[1], color[0]});
  }
  return colors;
}

}  // namespace harrowg9
