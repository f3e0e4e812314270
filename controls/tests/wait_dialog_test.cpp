// The one "please wait" slot: a second window replaces the first, closing twice is harmless,
// without a window factory (headless) nothing is shown, and the listing callback steps the window
// it names.
#include <gtest/gtest.h>

#include <vector>

#include "controls/wait_dialog.h"
#include "controls/control_messages.h"
#include "platform/kernel/window_handles.h"

namespace harrowg9 {

namespace {

struct FakeWaitWindows {
  struct Window : WaitWindow {
    Window(FakeWaitWindows& all, platform::HWND handle) : all(all), handle(handle) { ++all.open; }
    ~Window() override { --all.open; }
    platform::HWND Handle() const override { return handle; }
    FakeWaitWindows& all;
    platform::HWND handle;
  };

  WaitWindowFactory Factory(platform::HWND handle) {
    return [this, handle](platform::HWND, const std::string& text, const std::string&) {
      texts.push_back(text);
      return std::make_unique<Window>(*this, handle);
    };
  }

  int open = 0;
  std::vector<std::string> texts;
};

}  // namespace

TEST(WaitDialog, OneWindowAtATimeAndNoneWithoutAFactory) {
  FakeWaitWindows windows;
  int steps = 0;
  const platform::HWND target = platform::CreateMessageTarget(
      [&](platform::HWND, platform::UINT message, platform::WPARAM, platform::LPARAM) -> platform::LRESULT {
        if (message == UM_WAIT_STEP_BUSY) ++steps;
        return 1;
      });
  SetWaitWindowFactory(windows.Factory(target));

  ShowWaitDialog(0, "Harrowgleam is communicating with Scheduler.");
  ShowWaitDialog(0, "Listing the archive...");
  EXPECT_EQ(windows.open, 1);
  EXPECT_EQ(windows.texts.back(), "Listing the archive...");
  EXPECT_EQ(CurrentWaitDialog(), target);

  EXPECT_EQ(StepWaitWindowCallback(nullptr, 0, WaitWindowContext(CurrentWaitDialog())), 0);
  EXPECT_EQ(steps, 1);

  CloseWaitDialog();
  CloseWaitDialog();
  EXPECT_EQ(windows.open, 0);
  EXPECT_EQ(CurrentWaitDialog(), 0u);
  // A window that is gone still lets the listing go on.
  platform::DestroyMessageTarget(target);
  EXPECT_EQ(StepWaitWindowCallback(nullptr, 0, WaitWindowContext(target)), 0);

  SetWaitWindowFactory({});
  ShowWaitDialog(0, "Nobody sees this");
  EXPECT_EQ(CurrentWaitDialog(), 0u);
  EXPECT_EQ(windows.texts.size(), 2u);
}

}  // namespace harrowg9
