#pragma once
// Icon and cursor resources of 16-bit Windows files made into icons at the system icon size,
// for the resource viewer's picture windows.
#include <string_view>

#include "platform/draw/gdi_records.h"

namespace lanvik32 {

// Null when the bytes hold no icon image (header, colour table, colour bits, mask). The caller
// destroys the icon.
platform::HICON MakeIconFromResource(std::string_view bytes);
// The same behind the cursor's hot spot (two 32-bit values).
platform::HICON MakeCursorFromResource(std::string_view bytes);

}  // namespace lanvik32
