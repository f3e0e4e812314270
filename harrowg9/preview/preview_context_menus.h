#pragma once
// The general preview's context menus by the type code shown: each begins with the hex view and
// the file's own program, then the commands of the kind (picture, text, media, icon, drawing).
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

struct PreviewMenuEntry {
  platform::UINT id;  // 0: a separator
  const char* text;
};

// The menu resource number the code takes (237, 10159, 10160, 10161, 10166 or 10167).
int PreviewContextMenuId(int typeCode);
std::vector<PreviewMenuEntry> PreviewContextMenu(int typeCode);

}  // namespace harrowg9
