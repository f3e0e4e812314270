#pragma once
// The preview toolbars' normal, hot and disabled image lists. The program carries no picture
// files for its toolbars, so each image is drawn here: a square in a colour of its own index,
// brighter when hot and grey when disabled.
#include "platform/draw/gdi_records.h"

namespace harrowg9 {

struct ToolbarImageLists {
  platform::HIMAGELIST normal = nullptr;
  platform::HIMAGELIST hot = nullptr;
  platform::HIMAGELIST disabled = nullptr;
};

// `count` images of width x height in each list; the caller destroys the lists.
ToolbarImageLists MakeToolbarImages(int count, int width, int height);
void DestroyToolbarImages(ToolbarImageLists& lists);

}  // namespace harrowg9
