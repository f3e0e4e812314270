#pragma once
// The pictures of the frame's commands, named as the desktop's icon themes name theirs
// (freedesktop names: "document-new", "media-playback-start"), for the ribbon, the quick-access
// bar and the menus to take from the theme at the sizes they show.
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

// Empty for a command that shows no picture (the checked entries of the View menus).
std::string CommandIconName(platform::UINT command);

}  // namespace harrowg9
