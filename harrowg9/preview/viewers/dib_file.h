#pragma once
// The preview pane's reader of BMP and DIB files.
#include <string_view>

#include "platform/base/global_memory.h"

namespace harrowg9 {

// A bottom-up packed DIB with a 40-byte header (a 12-byte core header is widened, its colours to
// four bytes; 108- and 124-byte headers give it their masks), or null for a file that is no whole
// picture or has more pixels than lanvik32::kMostPicturePixels. The optional 14-byte
// file header's data offset says where the pixels lie. Sizes, depth and colour count are
// checked against the file's length before anything is allocated.
platform::HGLOBAL ReadDibFile(std::string_view path);

// The same over a file's bytes.
platform::HGLOBAL ReadDibBytes(std::string_view bytes);

}  // namespace harrowg9
