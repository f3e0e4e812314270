#pragma once
// The two-pass colour quantiser: a 5-6-5 histogram of the picture's colours cut into boxes
// (by population while few, then by volume), one colour per box, and optionally the picture
// mapped to those colours with Floyd-Steinberg diffusion along a serpentine path.
#include "lanvik32/image/dib_records.h"

namespace lanvik32 {

// `pixels`: width x height blue-green-red triples without row padding. Fills the three colour
// arrays (256 bytes each) with the colours chosen, and `*chosen` with their number; with
// `indices` also writes one palette index per pixel. 0 done, 1 when memory could not be had.
int QuantizeTrueColor(const BYTE* pixels, int width, int height, BYTE* indices, BYTE* blues, BYTE* greens,
                      BYTE* reds, int colors, int* chosen);

}  // namespace lanvik32
