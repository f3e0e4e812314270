#pragma once
// PNG files through libpng: reading into a packed DIB with the file's transparency noted in
// the settings block, and writing 1-, 4-, 8- and 24-bit pictures.
#include <string_view>

#include "lanvik32/image/packed_dib.h"

namespace lanvik32 {

// 16-bit samples become 8 bits, alpha is dropped (RGBA becomes 24-bit), 2-bit pixels become
// 8-bit ones; greyscale pictures get a grey table. bKGD and tRNS set the block's
// TransparentColor and TransparentEnabled, an interlaced file its WriteInterlaced. `window`,
// when not 0, is a preview window whose progress bar is stepped per row and pass. Null for any
// failure.
HGLOBAL ReadPNG(platform::HWND window, std::string_view path);
// 1 done; 0 for another depth or a failed write, which leaves the file as it was. The block's
// TransparentEnabled/TransparentColor give a tRNS chunk, WriteInterlaced Adam7 interlacing.
int WritePngFile(std::string_view path, HGLOBAL dib);

}  // namespace lanvik32
