#pragma once
// Photo CD pictures: files are recognised by their signature and decoded at one resolution level
// by the Photo CD module (photo_cd_module.h). Nothing is ever shown: a level the file does not
// hold, or a missing module, gives no picture.
#include <string_view>

#include "lanvik32/image/packed_dib.h"

namespace lanvik32 {

// 1 for a file with the Photo CD image-pack signature ("PCD_IPI" at byte 2048), else 0.
int IsPcdFile(std::string_view path);

// The resolution level (1 to 6) for a preview area: the first whose bounds both sides stay below.
int PcdLevelForArea(int width, int height);

// The picture at `level` (1 to 5, any other value 6) as a new 24-bit packed DIB, its size in the
// block's source size and image information; null for a file that is no Photo CD image pack or
// does not hold that level.
HGLOBAL PcdToDibAtLevel(std::string_view path, int level);
// The same at the level the block's preview area asks for.
HGLOBAL PCDToDIB(std::string_view path);

}  // namespace lanvik32
