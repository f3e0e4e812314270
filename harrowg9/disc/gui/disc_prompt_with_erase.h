#pragma once
// The kit's prompt for a full or unusable disc (dialog 30343): Retry, Cancel, and Erase, Eject
// and Close Door for the drive. Callable from any thread; the prompt runs on the main thread.
#include "platform/base/win_types.h"

namespace harrowg9 {

// IDOK for Retry, IDCANCEL otherwise (also when it could not be shown).
int RunKitDiscPromptWithErase(platform::HWND owner, char driveLetter, int recorderIndex);

}  // namespace harrowg9
