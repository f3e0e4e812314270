#pragma once
// The toolbars' normal, hot and disabled image lists with the pictures of the desktop's icon
// theme: each image the picture its rows name, brighter while hovered and grey while disabled;
// an image whose rows name none the theme has keeps the drawn one (toolbar_images.h).
#include "controls/toolbar_images.h"
#include "controls/toolbar_layouts.h"

namespace harrowg9 {

// The caller destroys the lists (DestroyToolbarImages).
ToolbarImageLists MakeThemeToolbarImages(const ToolbarLayoutRecord& record);

}  // namespace harrowg9
