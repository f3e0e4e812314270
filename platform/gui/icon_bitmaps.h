#pragma once
// The drawing layer's image lists as wx bitmaps, for windows that show icons their callers made
// through the drawing layer (a sheet's page icons, a caption's icon), and wx pictures into those
// lists, for buttons that draw through the layer. Main thread.
#include <wx/bitmap.h>
#include <wx/image.h>

#include "platform/draw/gdi_types.h"

namespace platform {

// Image `index` of the list at the list's size, with an alpha channel: masked pixels are clear,
// partly transparent ones keep their alpha. An invalid bitmap for a missing list or index.
wxBitmap BitmapFromImageList(HIMAGELIST list, int index);

// Adds a picture of the list's size, its alpha kept (for a list made with ILC_COLOR32), to the
// end of the list; returns its index, or -1.
int AddImageToList(HIMAGELIST list, const wxImage& picture);

}  // namespace platform
