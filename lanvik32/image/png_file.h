#pragma once
// PNG files through libpng: reading into a packed DIB with the file's transparency noted in
// the settings block, and writing 1-, 4-, 8- and 24-bit pictures.
#include <cstdint>
#include <string_view>
#include <vector>

#include "lanvik32/image/packed_dib.h"

namespace lanvik32 {

// 16-bit samples become 8 bits, alpha is dropped (RGBA becomes 24-bit), 2-bit pixels become
// 8-bit ones; greyscale pictures get a grey table. bKGD and tRNS set the block's
// TransparentColor and TransparentEnabled, an interlaced file its WriteInterlaced. `window`,
// when not 0, is a preview window whose progress bar is stepped per row and pass. Null for any
// failure; a picture of more pixels than kMostPicturePixels after the read-error message.
HGLOBAL ReadPNG(platform::HWND window, std::string_view path);
// A PNG picture as 8-bit samples of blue, green, red and alpha (opaque where the file has no
// alpha), rows top first, for the icons that hold one.
struct PngPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<BYTE> bgra;
};
// False for bytes libpng cannot read, or a picture wider or higher than `largest`, which is
// refused from its header.
bool ReadPngBgra(std::string_view bytes, std::uint32_t largest, PngPixels& pixels);

// 1 done; 0 for another depth or a failed write, which leaves the file as it was. The block's
// TransparentEnabled/TransparentColor give a tRNS chunk, WriteInterlaced Adam7 interlacing.
int WritePngFile(std::string_view path, HGLOBAL dib);

}  // namespace lanvik32
