#pragma once
// The short warning sound a control gives when it refuses input. The GUI front end plays the
// display's bell; without a front end (headless, tests) the beep is only counted.
#include <functional>

#include "platform/base/win_types.h"

namespace platform {

// type: the sound's kind (0: the default one); any thread. TRUE.
BOOL MessageBeep(UINT type);

// Called for every beep with its type; the GUI front end sets it, tests count with it. Null
// removes it.
void SetMessageBeepHandler(std::function<void(UINT type)> handler);

}  // namespace platform
