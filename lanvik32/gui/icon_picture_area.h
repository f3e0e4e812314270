#pragma once
// The area of an icon picker that shows the selected choice's picture: drawn with the drawing
// layer's icon calls on the window's surface, centred in each direction in which it fits and at
// the left or top edge otherwise. Main thread.
#include <wx/window.h>

#include "lanvik32/image/icon_file.h"
#include "platform/base/win_types.h"

namespace lanvik32 {

// The picture of one choice: an image drawn at `drawSize` pixels square (0: its own size).
struct IconPicture {
  const IconImage* image = nullptr;
  int drawSize = 0;
};

class IconPictureArea : public wxWindow {
 public:
  IconPictureArea(wxWindow* parent, const wxRect& rect);

  // Shows the picture (no image: an empty area).
  void SetPicture(const IconPicture& picture);

 private:
  void Paint();
  platform::HWND Handle();

  IconPicture picture_;
};

}  // namespace lanvik32
