#pragma once
// The drawing layer's image lists as wx bitmaps, for windows that show icons their callers made
// through the drawing layer (a sheet's page icons, a caption's icon). Main thread.
#include <wx/bitmap.h>

#include "platform/draw/gdi_types.h"

namespace platform {

// Image `index` of the list at the list's size, with an alpha channel: masked pixels are clear,
// partly transparent ones keep their alpha. An invalid bitmap for a missing list or index.
wxBitmap BitmapFromImageList(HIMAGELIST list, int index);

}  // namespace platform
