#pragma once
// Encapsulated PostScript without a PostScript interpreter: files whose drawing commands are in
// the compact path operators of the vector programs that write them ("Illustrator", "A&L",
// "Corel TRACE" in the creator line) are played into a device context over their bounding box;
// any other file is searched for the hexadecimal picture its program draws, which is left in the
// settings block's WorkDib.
#include <string>
#include <string_view>

#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"

namespace lanvik32 {

// The whole file in a new moveable block (the caller frees it) and its line terminator: LF when
// one occurs among the first 256 bytes, else CR. 1 loaded; 0 for a file that cannot be read or is
// empty, and after message 483 when its memory cannot be had. LoadedFileSize gets the size.
int LoadEPSFile(std::string_view path, platform::HGLOBAL* block, char* terminator);

// Plays the file into the context: 1 when the drawing commands ran to the end of the data or to
// "%%Trailer"; 0 when the file cannot be loaded, when drawing stopped early, and always for a file
// without a creator the player knows (which is searched for its picture instead). Into a
// metafile the mapping keeps the box's own units and the preview area is left alone.
int RenderEPS(platform::HDC dc, std::string_view path, bool intoMetafile);

// The file drawn into the window within the preview area; results as RenderEPS.
int ShowEPS(platform::HWND window, std::string_view path);

// The file's picture drawn with `image` or `colorimage` from hexadecimal data, or from data the
// program reads through the ASCII85, ASCIIHex, RunLength and Flate filters, as a new packed DIB
// in WorkDib (1, 4 or 8 bits of grey, a colour map, or 24-bit colour); WorkDib stays empty when
// none is found, and when the data lies behind another filter. Always 0.
int ReadEPSPreviewImage(std::string_view file);

}  // namespace lanvik32
