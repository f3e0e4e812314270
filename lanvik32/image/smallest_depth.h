#pragma once
// The smallest depth among 1, 4 and 8 bits that holds a picture's colours.
#include "lanvik32/image/packed_dib.h"

namespace lanvik32 {

// 1, 4 or 8; 0 when the picture needs its own depth (or has another one).
int SmallestSufficientDepth(HGLOBAL dib);

}  // namespace lanvik32
