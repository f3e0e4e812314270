#pragma once
// TIFF files: decoding through libtiff; the information panel's own IFD walker; the library's
// own little-endian writer (one row per strip, no compression, PackBits or LZW).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lanvik32/image/packed_dib.h"
#include "platform/base/files.h"
#include "records/viewer_settings_block.h"

namespace lanvik32 {

// 1-bit bilevel, 8-bit palette or grey and 8-bit RGB strips are copied as they are; any other
// layout (tiles, 4- or 16-bit samples, CMYK, separate planes, alpha) is shown through libtiff's
// RGBA reader as a 24-bit picture, alpha dropped. Null for a file libtiff cannot read, and after
// the read-error message for one of more pixels than kMostPicturePixels. The window is not used.
HGLOBAL TIFToDIB(platform::HWND window, std::string_view path);

// Size, colours and compression text of the TIFF file open at `file` into `info`; the block's
// ImageBitDepth and TiffBigEndian. Follows reduced-resolution IFDs to the full picture; stops at
// an offset beyond the file, at a loop and after 64 IFDs. 1, or 0 for no usable TIFF. The file
// stays open.
int ReadTiffInfo(platform::FileHandle file, ViewerImageInfo* info);

// A 1-, 4-, 8- or 24-bit picture (24-bit pixels in red, green, blue order) as a TIFF file,
// compressed when the block's TiffCompress is set: PackBits for 1 bit, else LZW. 1 done; 0 for
// another depth or a failed write, which leaves the file as it was.
int WriteTiffFile(std::string_view path, HGLOBAL dib);

// The bytes of each 16- or 32-bit value reversed, in place when source and target are the same.
void SwapWords(const void* source, void* target, std::size_t count);
void SwapLongs(const void* source, void* target, std::size_t count);
// One 12-byte IFD entry.
void CopyTiffEntry(void* target, const void* source);
// 16 when any colour-map value is 256 or more (16-bit entries), else 8.
int TiffColormapBits(std::size_t count, const std::uint16_t* red, const std::uint16_t* green,
                     const std::uint16_t* blue);

}  // namespace lanvik32
