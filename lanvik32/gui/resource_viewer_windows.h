#pragma once
// The resource viewer's modal windows on a display: the list dialog (list box 3100, 400 x 250
// dialog units), the icon and cursor pictures on a white and a black half, and the bitmap popup.
#include "lanvik32/documents/resource_viewer.h"

namespace lanvik32 {

class ResourceViewerDialogs : public ResourceViewerWindows {
 public:
  int Show(platform::HWND owner, const ResourceView& view) override;
};

}  // namespace lanvik32
