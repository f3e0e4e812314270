#pragma once
// The dialogs' Help buttons: they open the program's help page in the desktop's browser, as the
// program's own Help buttons do; a page that cannot be opened is told in a box.
#include "platform/base/win_types.h"

namespace falkwren {

void OpenHelpPage(platform::HWND owner);

}  // namespace falkwren
