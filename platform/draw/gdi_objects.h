#pragma once
// Pens, brushes and the stock objects; deleting and describing any drawing object.
#include <cstdint>

#include "platform/draw/gdi_records.h"

namespace platform {

// Width 0 or 1 draws one pixel whatever the mapping; wider pens are logical units wide and
// draw solid whatever their style.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
// PS_COSMETIC | PS_ALTERNATE lights every other pixel; geometric pens take the brush's colour.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// The bitmap is copied; a monochrome one paints in the context's text and background colours.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// A packed DIB (header, colour table, pixels); it is copied.
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

HGDIOBJ GetStockObject(int index);
// FALSE for an unknown handle; stock objects stay. An object still selected somewhere lives on
// until it is deselected.
BOOL DeleteObject(HGDIOBJ object);
DWORD GetObjectType(HGDIOBJ object);
// Fills LOGPEN, LOGBRUSH, LOGFONT, BITMAP (or DIBSECTION) or the entry count (WORD) of a
// palette; returns the bytes written, or with a null buffer the bytes needed; 0 on failure.
int GetObject(HGDIOBJ object, int size, void* buffer);

}  // namespace platform
