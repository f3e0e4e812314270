#pragma once
// "Eject/Close CD/DVD" (dialog 30345): opens or closes the tray of the writer
// chosen, on either back end.
#include "platform/base/win_types.h"

namespace harrowg9 {

void RunEjectDialog(platform::HWND owner, int recorderIndex);

}  // namespace harrowg9
