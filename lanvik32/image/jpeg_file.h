#pragma once
// JPEG files through libjpeg (API version 62): reading into a packed DIB, the size for the
// information panel, and writing an 8- or 24-bit picture.
#include <string_view>

#include "lanvik32/image/packed_dib.h"
#include "platform/base/files.h"
#include "records/viewer_settings_block.h"

struct jpeg_common_struct;

namespace lanvik32 {

// libjpeg's error exit: jumps back to the reader or writer that installed it, so a damaged
// file never ends the process.
void JpegErrorExit(jpeg_common_struct* info);

// Greyscale files become 8-bit pictures with a 256-level grey table, colour files 24-bit ones;
// CMYK and YCCK files show the RGB of their inks (stored inverted when the file carries Adobe's
// marker, as Adobe's writers store them). A file damaged part way gives the rows decoded before
// the damage (the rest stay zero); other layouts are refused, and a picture of more pixels than
// kMostPicturePixels after the read-error message. `window`, when not 0, is a preview window
// whose progress bar is stepped per row. Fills the block's image information and sets its
// WriteInterlaced for a progressive file.
HGLOBAL ReadJPEG1(platform::HWND window, std::string_view path);
// Width, height and colours of the JPEG file open at `file` (read from its start); 1, or 0
// for no readable JPEG.
int ReadJpegInfo(platform::FileHandle file, ViewerImageInfo* info);
// An 8-bit (colour table) or 24-bit picture at the block's JpegQuality, with JpegOptimize's
// Huffman tables and progressive scans for WriteInterlaced. 0 done; 1 for no usable picture or
// a file that could not be written, which is then left as it was.
int WriteJpegFile(std::string_view path, HGLOBAL dib);

}  // namespace lanvik32
