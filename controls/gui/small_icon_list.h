#pragma once
// The shell's small icons as list controls show them: each icon index (shell_open_helpers.h) is
// taken once from the desktop's theme, a plain file's picture standing in where the theme has
// none, into one image list the control uses: 16 pixels, or larger for a list's icon mode.
#include <wx/imaglist.h>

#include <map>

namespace harrowg9 {

class SmallIconList {
 public:
  explicit SmallIconList(int pixels = 16) : pixels_(pixels), images_(pixels, pixels, true) {}

  wxImageList& Images() { return images_; }
  // The image of the icon index in the list; -1 for index 0 or when no picture could be had.
  int IndexOf(int icon);

 private:
  int pixels_;
  wxImageList images_;
  std::map<int, int> indices_;
};

}  // namespace harrowg9
