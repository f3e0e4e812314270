#pragma once
// Icons and cursors: pictures with an AND mask and XOR colours (or an alpha), made from bitmaps,
// from raw planes or from the image data stored in icon files, and drawn at any size.
#include "platform/draw/gdi_records.h"

namespace platform {

enum : UINT { DI_MASK = 0x1, DI_IMAGE = 0x2, DI_NORMAL = 0x3, DI_COMPAT = 0x4, DI_DEFAULTSIZE = 0x8 };
// The size of icons drawn without one of their own choosing.
constexpr int kDefaultIconSize = 32;

// From a monochrome mask and a colour bitmap (both copied); without a colour bitmap the mask is
// twice as high: the AND plane above the XOR plane. Null for unknown bitmaps or odd sizes.
HICON CreateIconIndirect(const ICONINFO* info);
// From raw planes: the AND plane 1 bit a pixel, the XOR plane `planes` x `bitsPixel` bits a
// pixel (1 or 32); rows padded to 16 bits, top row first. `instance` is not used.
HICON CreateIcon(const void* instance, int width, int height, BYTE planes, BYTE bitsPixel, const BYTE* andBits,
                 const BYTE* xorBits);
HCURSOR CreateCursor(const void* instance, int xHotSpot, int yHotSpot, int width, int height, const void* andPlane,
                     const void* xorPlane);
// From one image of an icon or cursor file: a BITMAPINFOHEADER of twice the height, its colour
// table, the XOR pixels and the AND mask (a cursor's data starts with its hot spot, two 16-bit
// values). Sizes 0 keep the image's own; others scale it. Null for data that does not hold a
// whole picture.
HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL icon, DWORD version, int width, int height,
                               UINT flags);
// New copies of the mask and colour bitmaps (the caller deletes them).
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
// At (x, y), width x height logical units (0: the icon's own size, or kDefaultIconSize with
// DI_DEFAULTSIZE). With `background` the area is filled with that brush first. DI_NORMAL keeps
// the destination under the mask.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH background, UINT flags);

}  // namespace platform
