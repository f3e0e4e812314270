#pragma once
// The shell's small icons as list controls show them: each icon index (shell_open_helpers.h) is
// taken once from the desktop's theme, a plain file's picture standing in where the theme has
// none, into one 16-pixel image list the control uses.
#include <wx/imaglist.h>

#include <map>

namespace harrowg9 {

class SmallIconList {
 public:
  wxImageList& Images() { return images_; }
  // The image of the icon index in the list; -1 for index 0 or when no picture could be had.
  int IndexOf(int icon);

 private:
  wxImageList images_{16, 16, true};
  std::map<int, int> indices_;
};

}  // namespace harrowg9
