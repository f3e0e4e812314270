#pragma once
// The session tree's 16-pixel pictures, drawn here: the task's target kind (0 plain target,
// 1 removable media, 2 disc, 3 FTP) and the mark of a session that carries a folder map (4, also
// overlay image 1). Main thread; the caller destroys the list.
#include "platform/draw/image_lists.h"

namespace harrowg9 {

inline constexpr int kSessionImageCount = 5;
inline constexpr int kSessionMarkOverlay = 1;

platform::HIMAGELIST MakeSessionImages();

}  // namespace harrowg9
