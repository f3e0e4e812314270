#pragma once
// The small icon the desktop shows for a file's type: the file's content type (by its name and
// first bytes) names an icon of the icon theme.
#include <string>

#include <wx/bitmap.h>

namespace harrowg9 {

// 16 x 16; an invalid bitmap when the theme has no icon for the type.
wxBitmap GetFileIconHandle(const std::string& path);

}  // namespace harrowg9
