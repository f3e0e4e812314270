// "User Scheduler" switched on while the scheduler program never opens its window: the wait
// keeps the main thread's timers going, then the failure box is read from the screen and closed
// with the keyboard, and nothing of the scheduler's start at logon was written.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/timer.h>

#include <filesystem>
#include <memory>

#include "common/registry_helpers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/scheduling/scheduler_links.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/process/shell_launcher.h"

namespace harrowg9 {
namespace {

// Starts nothing, as a scheduler program that never opens its window.
class SilentLauncher : public platform::ShellLauncher {
 public:
  bool Launch(const std::vector<std::string>&, const std::string&) override {
    ++launches;
    return true;
  }
  int launches = 0;
};

TEST(UserSchedulerSwitchGui, ASchedulerThatNeverComesIsToldOnScreenAndChangesNothing) {
  ProgramFolder = platform::ToWindowsPath(std::filesystem::path(hgtest::BinPath("hgmSche")).parent_path().string());
  AdministratorFlag = 0;
  SetSchedulerSwitchWaitMilliseconds(600);
  auto launcher = std::make_shared<SilentLauncher>();
  const auto previous = platform::SetShellLauncher(launcher);

  int ticks = 0;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
  timer.Start(20);
  int ticksBeforeTheBox = -1;
  std::string boxText;
  hgtest::ModalScript script(
      [&](wxDialog& box) {
        ticksBeforeTheBox = ticks;
        wxImage shot;
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::CaptureScreen(box, shot); }));
        EXPECT_TRUE(hgtest::SaveScreenshot(box, hgtest::Root() + "/user_scheduler_failed.png"));
        boxText = hgtest::ReadText(shot);
        ASSERT_TRUE(hgtest::FocusTopLevel(box.GetTitle()));
        ASSERT_TRUE(hgtest::Xdotool("key Return"));
      },
      hgtest::ModalScript::Ending::ByInput);
  ToggleUserScheduler(0);
  timer.Stop();
  platform::SetShellLauncher(previous);

  EXPECT_TRUE(script.Ran());
  EXPECT_EQ(launcher->launches, 1);
  EXPECT_GE(ticksBeforeTheBox, 10) << "the wait for the scheduler's window held the main thread";
  EXPECT_NE(boxText.find("Failed to turn on User Scheduler"), std::string::npos) << boxText;
  EXPECT_EQ(ReadRegistryString(platform::HKEY_CURRENT_USER, kSchedulerRunKey, kSchedulerRunValueName), "");
  EXPECT_FALSE(IsUserSchedulerRunning());
}

}  // namespace
}  // namespace harrowg9
