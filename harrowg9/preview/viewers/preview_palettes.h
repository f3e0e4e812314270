#pragma once
// The preview pane's palettes: its default 256 colours and the palette of a picture's colour
// table, written into a LOGPALETTE with room for 256 entries (the settings block's
// PaletteEntries).
#include "platform/base/global_memory.h"
#include "platform/draw/gdi_records.h"

namespace harrowg9 {

inline constexpr unsigned kPreviewPaletteColors = 256;

// A colour ramp (red outside, blue inside) with the twenty static system colours at both ends.
// Returns 256.
unsigned BuildDefaultPalette(platform::LOGPALETTE* palette);

// Replaces the settings block's DisplayPalette by the default palette, built into its
// PaletteEntries. Before CGM drawings and metafiles are painted.
void UseDefaultDisplayPalette();

// The picture's colour table as entries; the default palette for a picture above 8 bits.
// Returns the number of entries, 0 for no picture.
unsigned PaletteFromDib(platform::HGLOBAL dib, platform::LOGPALETTE* palette);

}  // namespace harrowg9
