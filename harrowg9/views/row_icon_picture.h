#pragma once
// A row icon's picture as the file list shows it, for drawing where the desktop theme cannot
// draw (a printer's page).
#include <cstdint>
#include <functional>
#include <vector>

namespace harrowg9 {

// Laid on white paper: 0x00RRGGBB pixels, top row first.
struct RowIconPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};
// The picture of a small icon index (common/shell_open_helpers.h); empty when there is none.
using RowIconPictures = std::function<RowIconPicture(int icon)>;

}  // namespace harrowg9
