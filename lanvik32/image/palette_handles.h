#pragma once
// Palette handles and the settings block's display palette.
#include "lanvik32/image/dib_records.h"

namespace lanvik32 {

// The palette's entries into a LOGPALETTE (room for them all); their number, 0 for none.
int CopyPaletteEntries(platform::HPALETTE palette, LOGPALETTE* target);
// Fills a locked indexed picture's colour table from a palette (null: the default palette), or
// with the indices 0, 1, 2, ... as 16-bit numbers; pictures without a table stay as they are. 0
// for no picture.
platform::BOOL SetDibColorTableFromPalette(void* dib, platform::HPALETTE palette, platform::BOOL indices);
// The settings block's DisplayPalette becomes a new halftone palette (the old one is deleted).
void SetHalftoneDisplayPalette();

}  // namespace lanvik32
