#pragma once
// Logical palettes. Screens here are true colour, so no screen is a palette device:
// realising maps nothing, but palette colours (PALETTEINDEX, PALETTERGB) still draw the
// selected palette's exact entries.
#include "platform/draw/gdi_records.h"

namespace platform {

HPALETTE CreatePalette(const LOGPALETTE* palette);
// The fixed 256-colour halftone palette.
HPALETTE CreateHalftonePalette(HDC hdc);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
// The number of entries mapped into a system palette: 0 on a true-colour device.
UINT RealizePalette(HDC hdc);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
BOOL ResizePalette(HPALETTE palette, UINT entries);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
// The colour the device would paint for `color`.
COLORREF GetNearestColor(HDC hdc, COLORREF color);
// The 256 entries of the system palette: the twenty static colours at its ends.
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries);

}  // namespace platform
