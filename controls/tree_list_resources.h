#pragma once
// The drawing resources all tree list windows share: the dotted pen of lines and focus frames
// and the two default fonts. The first window to take them makes the pen; the fonts are made on
// first need; the last window to let them go deletes all three, and a later window makes them
// again.
#include "platform/draw/gdi_records.h"

namespace harrowg9 {

void TakeTreeListResources();
void DropTreeListResources();

// Null while no window holds the resources.
platform::HPEN TreeListDottedPen();
// The icon-title font, normal (weight 400) or bold (700); made on first need.
platform::HFONT TreeListDefaultFont(bool bold);
// Whether the default fonts exist now.
bool TreeListDefaultFontsExist();

}  // namespace harrowg9
