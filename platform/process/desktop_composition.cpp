/*
 * Picks the display server from the environment: a non-empty WAYLAND_DISPLAY settles the answer
 * without loading a library, otherwise a non-empty DISPLAY leads to a short Xlib session. That
 * session looks up its functions by name in a handle that is closed again when the query returns.
 */
#include "platform/process/desktop_composition.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The few Xlib calls the question needs; a display is an opaque pointer, atoms and windows are
// XIDs.
using XOpenDisplayCall = void* (*)(const char*);
using XDefaultScreenCall = int (*)(void*);
using XInternAtomCall = unsigned long (*)(void*, const char*, int);
using XGetSelectionOwnerCall = unsigned long (*)(void*, unsigned long);
using XCloseDisplayCall = int (*)(void*);

class Xlib {
 public:
  Xlib() : library_(dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL)) {}
  ~Xlib() {
    if (library_ != nullptr) dlclose(library_);
  }
  Xlib(const Xlib&) = delete;
  Xlib& operator=(const Xlib&) = delete;

  template <typename Call>
  Call Find(const char* name) const {
    // Null stands for a missing library as well as a missing symbol, so the caller needs one check
    // of the pointers.
    return library_ != nullptr ? reinterpret_cast<Call>(dlsym(library_, name)) : nullptr;
  }

 private:
  void* library_;
};

BOOL AskX11(BOOL* enabled) {
  // Must outlive the calls below: the looked-up pointers are valid only while the library stays
  // mapped.
  const Xlib xlib;
  const auto openDisplay = xlib.Find<XOpenDisplayCall>("XOpenDisplay");
  const auto defaultScreen = xlib.Find<XDefaultScreenCall>("XDefaultScreen");
  const auto internAtom = xlib.Find<XInternAtomCall>("XInternAtom");
  const auto selectionOwner = xlib.Find<XGetSelectionOwnerCall>("XGetSelectionOwner");
  const auto closeDisplay = xlib.Find<XCloseDisplayCall>("XCloseDisplay");
  if (!openDisplay || !defaultScreen || !internAtom || !selectionOwner || !closeDisplay) return FALSE;
  void* display = openDisplay(nullptr);
  if (display == nullptr) return FALSE;
  // Screen 0 gives "_NET_WM_CM_S0"; an owner of 0 (None) means that no compositing manager runs
  // there.
  const std::string selection = "_NET_WM_CM_S" + std::to_string(defaultScreen(display));
  *enabled = selectionOwner(display, internAtom(display, selection.c_str(), 0)) != 0 ? TRUE : FALSE;
  closeDisplay(display);
  return TRUE;
}

}  // namespace

BOOL DwmIsCompositionEnabled(BOOL* enabled) {
  *enabled = FALSE;
  // Tested before DISPLAY, because a Wayland session with Xwayland sets both.
  if (Named("WAYLAND_DISPLAY")) {
    *enabled = TRUE;
    return TRUE;
  }
  return Named("DISPLAY") ? AskX11(enabled) : FALSE;
}

}  // namespace platform
