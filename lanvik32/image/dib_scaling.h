#pragma once
// Scaling pictures: nearest pixels by a Bresenham walk over rows and columns, or a two-pass
// three-lobed Lanczos filter over contributor lists.
#include "lanvik32/image/packed_dib.h"

namespace lanvik32 {

constexpr DWORD kFilteredScale = 0x10000;

// sinc(x) x sinc(x / 3) inside |x| < 3, with pi as 3.141592.
double LanczosWeight(double x);

HGLOBAL BresenhamScaleDib(HGLOBAL dib, LONG width, LONG height);
HGLOBAL FilteredScaleDib(HGLOBAL dib, LONG width, LONG height);

}  // namespace lanvik32
