#pragma once
// Photo CD pictures. Their decoder is an outside library this system does not have: files are
// recognised by their signature, and asking for a picture tells the user the decoder is missing.
#include <string_view>

#include "lanvik32/image/packed_dib.h"

namespace lanvik32 {

// 1 for a file with the Photo CD image-pack signature ("PCD_IPI" at byte 2048), else 0.
int IsPcdFile(std::string_view path);

// The resolution level (1 to 6) for a preview area: the first whose bounds both sides stay below.
int PcdLevelForArea(int width, int height);

// No picture: message 464 ("Decoding filter is not available!") for a Photo CD file, nothing for
// any other, and null either way. `level` 1 to 5, any other value 6.
HGLOBAL PcdToDibAtLevel(std::string_view path, int level);
// The same at the level the block's preview area asks for.
HGLOBAL PCDToDIB(std::string_view path);

}  // namespace lanvik32
