#pragma once
// What each picture-reader target does with a picture it accepts: every pixel is read by the
// turn and the conversion to 24 bits, so a picture with rows missing from its block shows.
#include "lanvik32/image/depth_conversion.h"
#include "lanvik32/image/packed_dib.h"
#include "lanvik32/lanvik32.h"

inline void UseWholePicture(platform::HGLOBAL picture) {
  if (picture == nullptr) return;
  for (const platform::HGLOBAL made : {RotateDIB(picture), lanvik32::ExpandDibToTrueColor(picture)})
    lanvik32::FreeDib(made);
  lanvik32::FreeDib(picture);
}
