#pragma once
// BMP files: a 14-byte file header, then a packed DIB (40-, 108-, 124- or 12-byte header, colour
// table, pixels). A file without the file header is read as a raw packed DIB.
#include <string_view>

#include "lanvik32/image/packed_dib.h"
#include "platform/base/files.h"
#include "records/viewer_settings_block.h"

namespace lanvik32 {

// A bottom-up picture with a 40-byte header (the longer headers give it their masks), or null
// for a file that is not a whole, sane BMP, after the read-error message for one of more pixels
// than kMostPicturePixels; fills the settings block's image information.
HGLOBAL ReadBmpFile(std::string_view path);
// The size and colours of the BMP file open at `file` (read from its start); also the block's
// ImageCompression and ImageBitDepth. 0 when it is no BMP.
int ReadBmpInfo(platform::FileHandle file, ViewerImageInfo* info);
// The picture as a BMP file, replacing the file only once it is complete. 1 done, 0 not.
int WriteBmpFile(HGLOBAL dib, std::string_view path);

}  // namespace lanvik32
