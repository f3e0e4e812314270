#pragma once
// Word-wrapped cell text: how much of a text fits a cell of a given width and height when its
// lines break at words, and the height those lines take.
#include <cstddef>
#include <string_view>

#include "platform/draw/gdi_records.h"

namespace harrowg9 {

struct WrappedFit {
  std::size_t fitted = 0;  // bytes of the text that fit; the rest continues elsewhere
  int height = 0;          // of the lines that fit
};

// Only whole lines count; a text whose first line does not fit fits 0 bytes.
WrappedFit FitWrappedText(platform::HDC dc, std::string_view text, int width, int height, platform::UINT format);

}  // namespace harrowg9
