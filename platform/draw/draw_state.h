#pragma once
// Icons, bitmaps and texts drawn in a state: normal, as a flat shape in one colour (DSS_MONO), or
// with the embossed disabled look (DSS_DISABLED: the shape in the highlight colour one pixel
// down and right, under the shape in the shadow colour). The shape is the picture's opaque,
// not nearly white pixels.
#include "platform/draw/gdi_records.h"

namespace platform {

// The kind of item (low bits) and its state, combined with |.
enum : UINT {
  DST_COMPLEX = 0x0, DST_TEXT = 0x1, DST_PREFIXTEXT = 0x2, DST_ICON = 0x3, DST_BITMAP = 0x4,
  DSS_NORMAL = 0x0000, DSS_UNION = 0x0010, DSS_DISABLED = 0x0020, DSS_MONO = 0x0080, DSS_HIDEPREFIX = 0x0200,
  DSS_PREFIXONLY = 0x0400, DSS_RIGHT = 0x8000
};

using DRAWSTATEPROC = BOOL (*)(HDC hdc, LPARAM data, WPARAM wData, int width, int height);

// `data` is the HICON, HBITMAP or text (of `wData` bytes; 0: up to its NUL); a width or height of
// 0 takes the item's own. DSS_MONO paints with `brush` (null: the text colour). FALSE for an
// unknown item and for DST_COMPLEX, whose drawing procedure is not offered here.
BOOL DrawState(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wData, int x, int y, int width,
               int height, UINT flags);

}  // namespace platform
