// The bootstrap without a display: the front-end choice, and the headless loop, which must never
// start wx.
#include <gtest/gtest.h>

#include <wx/app.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/application_bootstrap.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace {

using namespace platform;

// Sets or clears an environment variable for one test and puts it back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

TEST(FrontEnd, GuiOnlyWithADisplayAndNotForcedHeadless) {
  struct Case {
    const char* display;
    const char* wayland;
    bool forceHeadless;
    FrontEnd expected;
  };
  const Case cases[] = {
      {":0", nullptr, false, FrontEnd::Gui},        {nullptr, "wayland-0", false, FrontEnd::Gui},
      {":0", "wayland-0", true, FrontEnd::Headless}, {nullptr, nullptr, false, FrontEnd::Headless},
      {"", "", false, FrontEnd::Headless},
  };
  for (const Case& c : cases) {
    const ScopedEnvironment display("DISPLAY", c.display);
    const ScopedEnvironment wayland("WAYLAND_DISPLAY", c.wayland);
    EXPECT_EQ(ChooseFrontEnd(c.forceHeadless), c.expected)
        << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " " << c.forceHeadless;
  }
}

// A display is named (one that does not exist), yet forced headless never starts wx, which would
// fail on it.

class HeadlessRun : public testing::Test {
 protected:
  ScopedEnvironment display_{"DISPLAY", ":97"};
  ScopedEnvironment wayland_{"WAYLAND_DISPLAY", nullptr};
};

TEST_F(HeadlessRun, MessagesAreServedUntilQuitAndItsCodeIsTheExitCode) {
  std::optional<FrontEnd> started;
  int handled = 0;
  int loopCodeSeen = -1;
  HWND target = 0;
  ApplicationCallbacks app;
  app.name = "headless";
  app.forceHeadless = true;
  app.initInstance = [&](FrontEnd frontEnd) {
    started = frontEnd;
    target = CreateMessageTarget([&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
      if (message != WM_USER) return 0;
      if (++handled < 3) {
        PostMessage(target, WM_USER, 0, 0);
      } else {
        PostQuitMessage(4);
      }
      return 0;
    });
    return PostMessage(target, WM_USER, 0, 0) != FALSE;
  };
  app.exitInstance = [&](int loopCode) {
    loopCodeSeen = loopCode;
    return loopCode + 1;
  };

  const int exitCode = RunApplication(0, nullptr, app);

  EXPECT_EQ(started, FrontEnd::Headless);
  EXPECT_EQ(handled, 3);
  EXPECT_EQ(loopCodeSeen, 4);
  EXPECT_EQ(exitCode, 5);
  EXPECT_EQ(wxTheApp, nullptr);
  DestroyMessageTarget(target);
}

TEST_F(HeadlessRun, AFailedStartRunsNoLoopButStillTheExitPath) {
  bool exited = false;
  ApplicationCallbacks app;
  app.forceHeadless = true;
  app.initInstance = [](FrontEnd) {
    PostQuitMessage(9);  // would end a loop at once, had one run
    return false;
  };
  app.exitInstance = [&](int loopCode) {
    exited = true;
    return loopCode;
  };
  EXPECT_EQ(RunApplication(0, nullptr, app), 0);
  EXPECT_TRUE(exited);
  // The quit message is still queued: no loop took it.
  MSG msg;
  EXPECT_TRUE(PeekMessage(&msg, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// A display that cannot be opened: wx does not start, and the program runs as without a display
// instead of ending unasked.
TEST_F(HeadlessRun, ADisplayThatCannotBeOpenedRunsTheProgramHeadless) {
  std::vector<FrontEnd> started;
  ApplicationCallbacks app;
  app.name = "headless";
  app.initInstance = [&](FrontEnd frontEnd) {
    started.push_back(frontEnd);
    return false;
  };
  app.exitInstance = [](int) { return 7; };
  char name[] = "headless";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(RunApplication(1, argv, app), 7);
  EXPECT_EQ(started, std::vector<FrontEnd>{FrontEnd::Headless});
}

TEST_F(HeadlessRun, SigtermEndsTheLoopThroughTheExitPathAndTheOldHandlerComesBack) {
  bool exited = false;
  ApplicationCallbacks app;
  app.forceHeadless = true;
  app.initInstance = [](FrontEnd) { return std::raise(SIGTERM) == 0; };
  app.exitInstance = [&](int loopCode) {
    exited = true;
    return loopCode;
  };
  EXPECT_EQ(RunApplication(0, nullptr, app), 0);
  EXPECT_TRUE(exited);
  struct sigaction current {};
  sigaction(SIGTERM, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
