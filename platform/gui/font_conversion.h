#pragma once
// The font record the system stores (LOGFONT) and wx fonts, both ways. A negative height is the
// character height in pixels, a positive one the cell height; both convert through the screen's
// resolution. Main thread (the resolution comes from the display).
#include <wx/font.h>

#include "platform/ui/log_font.h"

namespace platform {

wxFont FontFromLogFont(const LOGFONT& font);
LOGFONT LogFontFromFont(const wxFont& font);

}  // namespace platform
