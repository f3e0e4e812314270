#pragma once
// The preview pane's own picture routines over packed DIBs (lanvik32/image/packed_dib.h): its
// allocation, the conversion of a picture for the screen, the row-order copy and the scaled
// paint. Every routine that makes a picture returns a new block the caller frees, or null.
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"

namespace harrowg9 {

// A zero-filled picture whose bit count is rounded to 1, 4, 8 or 24.
platform::HGLOBAL AllocateDib(platform::LONG width, platform::LONG height, int bitCount);

// A copy with the stored rows in reverse order.
platform::HGLOBAL FlipDibRows(platform::HGLOBAL dib);

// An 8-bit picture of the device bitmap whose table is the palette, each pixel its nearest
// palette colour; null without a palette.
platform::HGLOBAL BitmapToPicture8(platform::HBITMAP bitmap, platform::HPALETTE palette);

// The picture in the asked compression and bit count for the screen: a copy when it has them
// already. Replaces the settings block's DisplayPalette by the palette the new picture is shown
// with (its colour table, or for a true-colour picture reduced to 8 bits and less, the
// median-cut colours of its pixels).
platform::HGLOBAL ConvertDibForDisplay(platform::HGLOBAL dib, platform::DWORD compression, platform::WORD bitCount);

// Draws an 8- or 24-bit picture scaled to width x height, each target pixel the nearest source
// pixel. FALSE for another depth, an empty size or a failed allocation.
platform::BOOL StretchDibNearest(platform::HDC dc, platform::HGLOBAL dib, int x, int y, int width, int height);

}  // namespace harrowg9
