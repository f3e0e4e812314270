// Composition on the test's display follows whether a compositing manager holds the screen's
// selection; here the test itself takes that manager's place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "harrowg9/shell/dwm_composition.h"

// Last: Xlib's macros (None, Bool) would break the declarations of the headers above.
#include <X11/Xlib.h>

namespace harrowg9 {

TEST(DwmCompositionTest, FollowsTheCompositingManagerOfTheDisplay) {
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(IsDwmCompositionEnabled());  // a bare virtual display composes nothing

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const int screen = DefaultScreen(display);
  const Window manager = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 1, 1, 0, 0, 0);
  const std::string selection = "_NET_WM_CM_S" + std::to_string(screen);
  XSetSelectionOwner(display, XInternAtom(display, selection.c_str(), False), manager, CurrentTime);
  XSync(display, False);
  EXPECT_TRUE(IsDwmCompositionEnabled());

  XDestroyWindow(display, manager);
  XSync(display, False);
  EXPECT_FALSE(IsDwmCompositionEnabled());
  XCloseDisplay(display);
}

}  // namespace harrowg9
