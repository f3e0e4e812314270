#pragma once
// Where a picture lands on a printer page, in printer pixels.
#include "platform/draw/gdi_records.h"

namespace lanvik32 {

// Fit modes: 1 best fit, 2 stretch to the page, 3 scale, 4 within the block's margins.
inline constexpr int kPrintBestFit = 1;
inline constexpr int kPrintStretch = 2;
inline constexpr int kPrintScale = 3;
inline constexpr int kPrintMargins = 4;

struct PrinterPage {
  int pixelsPerInchX = 0;
  int pixelsPerInchY = 0;
  int width = 0;  // printable pixels
  int height = 0;
};
struct PrintMarginsInches {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// The rectangle of the picture (width x height) on the page: best fit and stretch keep half an
// inch left and right and two thirds of an inch top and bottom; scale makes each picture pixel
// scaleX x scaleY printer pixels.
platform::RECT ComputePrintImageRect(const PrinterPage& page, const PrintMarginsInches& margins, int mode, int width,
                                     int height, int scaleX, int scaleY);

}  // namespace lanvik32
