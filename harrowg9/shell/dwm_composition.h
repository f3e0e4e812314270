#pragma once
// Whether the desktop composes the windows; the main frame asks at its start and when the
// desktop says the composition changed.
#include "platform/base/win_types.h"

namespace harrowg9 {

// TRUE only when the desktop could be asked and composes; FALSE without a display.
platform::BOOL IsDwmCompositionEnabled();

}  // namespace harrowg9
