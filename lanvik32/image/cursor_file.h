#pragma once
// Cursors of .cur files and animated cursors (.ani), shown in a preview window.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"

namespace lanvik32 {

// The steps of the file as cursor resources (hot spot, then the image): one for a .cur file,
// the animation's sequence for an .ani file; empty for anything else or a damaged file.
std::vector<std::string> ReadCursorSteps(const std::string& file);

// The cursor drawn at (0, 0) at its own size over white. In a window whose record shows an
// animated cursor (type code 3) the step drawn is the record's MediaPosition, which then
// advances. 0 when the file holds no cursor.
int DisplayCur(platform::HWND window, std::string_view path);

}  // namespace lanvik32
