#pragma once
// The viewer library's exported functions, by C name. Pictures cross as packed DIB handles
// (moveable blocks): every function returns a new handle that the caller frees and never frees
// or changes the one it is given, except PasteDIB and PatCopyDIB, which work in place. Results
// are 1 or a handle for success and 0 for failure. Call LANVIK32Init first; then one caller at
// a time, on the main program's user-interface thread.
#include "lanvik32/image/dib_records.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"
#include "records/viewer_settings_block.h"

extern "C" {

// Starts the library on the main program's settings block, which it keeps locked for the
// process. Without one (null) it makes a block of its own and returns it, null when memory runs
// out.
ViewerSettingsBlock* LANVIK32Init(platform::HGLOBAL block);

// Transforms.
platform::HGLOBAL RotateDIB(platform::HGLOBAL dib);  // a quarter turn clockwise
platform::HGLOBAL FlipVDIB(platform::HGLOBAL dib);   // rows in reverse order
platform::HGLOBAL FlipHDIB(platform::HGLOBAL dib);   // mirrored left to right
// Flag 0x10000 asks for the filtered resampler; otherwise nearest pixels. Sizes must be positive.
platform::HGLOBAL MyScaleDIB(platform::HGLOBAL dib, int width, int height, platform::DWORD flags);
// The rectangle (right and bottom exclusive) must lie inside the picture and be smaller than it.
platform::HGLOBAL MyCropDIB(platform::HGLOBAL dib, platform::RECT rect);
// Copies `source` to (x, y) of `destination` (same depth), clipped; pixels equal to
// `transparent` (an index, or a COLORREF for deeper pictures; -1: none) are left out.
platform::HGLOBAL PasteDIB(platform::HGLOBAL destination, platform::HGLOBAL source, int x, int y, long transparent);
// Fills the rectangle, clipped, with an index or (deeper pictures) a COLORREF.
platform::HGLOBAL PatCopyDIB(platform::HGLOBAL dib, int x, int y, int width, int height, platform::DWORD color);

// Conversion between depths. Compression 0 (none), 1 (RLE8) or 2 (RLE4); palette kind 0
// halftone, 1 colour cube, 2 the picture's most used colours, 3 median cut, 4 the settings
// block's PaletteEntries.
platform::HGLOBAL DIBFromDIB(platform::HGLOBAL dib, platform::DWORD compression, platform::WORD bitCount,
                             platform::BOOL dither, int paletteKind, int option);

// 1 with the picture's type code (201 BMP, 202 GIF, 203 JPEG, 205 PCX, 208 TIFF, 209 PNG, 1 icon,
// 2 cursor), else 0.
int DetectGraphicFileType(const char* path, int* typeCode);

}  // extern "C"
