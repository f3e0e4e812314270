/*
 * Asks the platform whether the desktop composes windows and turns a failed query into FALSE.
 */
#include "harrowg9/shell/dwm_composition.h"

#include "platform/process/desktop_composition.h"

namespace harrowg9 {

platform::BOOL IsDwmCompositionEnabled() {
  platform::BOOL enabled = platform::FALSE;
  return platform::DwmIsCompositionEnabled(&enabled) && enabled ? platform::TRUE : platform::FALSE;
}

}  // namespace harrowg9
