#pragma once
// Pictures from the desktop's icon theme by their freedesktop names ("document-new"), at the
// size a bar shows them: the theme's own picture of that size, else its next larger one made
// smaller, as a larger picture loses less on the way than a smaller one. Main thread.
#include <string>

#include <wx/bitmap.h>

namespace platform {

// size x size pixels with their alpha; an invalid bitmap when the theme has no such picture.
wxBitmap ThemePicture(const std::string& name, int size);

}  // namespace platform
