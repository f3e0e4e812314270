#pragma once
// The picture records the image engine works on (DIB header, colour-table entries, logical
// palettes, colour values) are the drawing layer's, as packed pictures and BMP files lay them out.
#include "platform/draw/gdi_records.h"

namespace lanvik32 {

using platform::BITMAPINFO;
using platform::BITMAPINFOHEADER;
using platform::BYTE;
using platform::COLORREF;
using platform::DWORD;
using platform::GetBValue;
using platform::GetGValue;
using platform::GetRValue;
using platform::LOGPALETTE;
using platform::LONG;
using platform::PALETTEENTRY;
using platform::RGB;
using platform::RGBQUAD;
using platform::UINT;
using platform::WORD;

using platform::BI_BITFIELDS;
using platform::BI_RGB;
using platform::BI_RLE4;
using platform::BI_RLE8;

}  // namespace lanvik32
