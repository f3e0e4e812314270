// Feeds arbitrary bytes to the preview pane's BMP reader. A picture it accepts must be whole:
// its rows are copied in reverse order and its colour table read as a palette.
// The corpus seeds are small files of ppmtobmp (-windows at 1, 4, 8 and 24 bits, -os2 at 8 and 24).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "harrowg9/preview/viewers/dib_file.h"
#include "harrowg9/preview/viewers/preview_dibs.h"
#include "harrowg9/preview/viewers/preview_palettes.h"
#include "lanvik32/image/packed_dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace harrowg9;
  const platform::HGLOBAL picture = ReadDibBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (picture == nullptr) return 0;
  std::vector<char> buffer(sizeof(platform::LOGPALETTE) + kPreviewPaletteColors * sizeof(platform::PALETTEENTRY));
  PaletteFromDib(picture, reinterpret_cast<platform::LOGPALETTE*>(buffer.data()));
  lanvik32::FreeDib(FlipDibRows(picture));
  lanvik32::FreeDib(picture);
  return 0;
}
