/*
 * Picks the front end from the environment and the caller's headless flag.
 */
#include "platform/kernel/front_end.h"

#include <cstdlib>

namespace platform {

namespace {

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  // A variable set to an empty string counts as unset.
  return value && *value;
}

}  // namespace

bool DisplayPresent() { return Named("DISPLAY") || Named("WAYLAND_DISPLAY"); }

FrontEnd ChooseFrontEnd(bool forceHeadless) {
  return !forceHeadless && DisplayPresent() ? FrontEnd::Gui : FrontEnd::Headless;
}

}  // namespace platform
