#pragma once
// "Erase CD/DVD" of the kit (dialog 30344): choose a writer and quick-erase its
// disc.
#include "platform/base/win_types.h"

namespace harrowg9 {

void RunKitEraseDialog(platform::HWND owner, int recorderIndex);

}  // namespace harrowg9
