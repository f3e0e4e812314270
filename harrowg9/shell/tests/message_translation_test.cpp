// What the application takes from the message loop before dispatch, and whether the desktop
// composes where there is no display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "harrowg9/shell/dwm_composition.h"
#include "harrowg9/shell/harrowgleam_app.h"
#include "platform/kernel/window_handles.h"

namespace harrowg9 {

TEST(PreTranslateMessageTest, MessagesGoStraightToTheTargetOnlyWhileThePreviewTextHasTheFocus) {
  HarrowgleamApp app(PlatformFrameTimers());
  std::vector<platform::UINT> dispatched;
  const platform::HWND previewText =
      platform::CreateMessageTarget([&](platform::HWND, platform::UINT message, platform::WPARAM, platform::LPARAM) {
        dispatched.push_back(message);
        return platform::LRESULT{0};
      });
  platform::MSG key;
  key.hwnd = previewText;
  key.message = platform::WM_USER + 1;

  // No preview window: the frame's own translation has the message.
  EXPECT_FALSE(app.PreTranslateMessage(&key));
  bool focusInPreviewText = false;
  app.SetPreviewTextFocusTest([&] { return focusInPreviewText; });
  EXPECT_FALSE(app.PreTranslateMessage(&key));
  EXPECT_TRUE(dispatched.empty());

  focusInPreviewText = true;
  EXPECT_TRUE(app.PreTranslateMessage(&key));
  EXPECT_EQ(dispatched, std::vector<platform::UINT>{platform::WM_USER + 1});
  EXPECT_TRUE(app.TranslateAndDispatch(&key));
  EXPECT_EQ(dispatched.size(), 2u);
  platform::DestroyMessageTarget(previewText);
}

TEST(DwmCompositionTest, NothingComposesWithoutADisplay) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(IsDwmCompositionEnabled());
  setenv("DISPLAY", ":98765", 1);  // named, but nobody answers there
  EXPECT_FALSE(IsDwmCompositionEnabled());
}

}  // namespace harrowg9
