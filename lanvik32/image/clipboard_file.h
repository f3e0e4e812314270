#pragma once
// Windows clipboard files: a file identifier (0xC350 for the 89-byte entries of Windows 3.x,
// 0xC351 or 0xC352 for the 172-byte entries of Windows NT), a format count, one entry per format
// (format, data length, data offset, name) and the data they point at.
#include <string_view>

#include "lanvik32/image/metafiles.h"

namespace lanvik32 {

// Walks the entries in file order. Windows 3.x: text goes to the file named in OutputFilePath (a
// new temporary name when it is empty) and a DIB to WorkDib, both returning 0; a bitmap (then a
// picture in WorkDib through DisplayPalette, returning 0) and a palette (PaletteEntries and a new
// DisplayPalette) let the walk go on; a metafile picture stops it. Windows NT: the walk stops at
// an enhanced metafile. A metafile found is loaded into `state` with its picture header; 1 is
// returned then, and when nothing was found; 0 for a file that is not a clipboard file.
// Entries longer than what they fill are cut.
int LoadClipboardFile(std::string_view path, MetafileState& state);

}  // namespace lanvik32
