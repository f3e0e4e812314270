// The scheduler's entry point. The user scheduler shows its windows when there is a display; the
// system scheduler, and a user scheduler without a display, run headless. SIGTERM ends it through
// the normal exit (or, when its main thread is stuck, through the termination watch's forced
// exit).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hgmsche/core/gui/scheduler_frame_window.h"
#include "hgmsche/core/scheduler_state.h"
#include "hgmsche/core/sv_app.h"
#include "platform/base/state_root.h"
#include "platform/gui/application_bootstrap.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/timers.h"

namespace {

constexpr platform::UINT kStateRootCheckMs = 5000;
// As the main program's command line: a switch it does not know starts nothing.
constexpr int kUnknownSwitchExitCode = 2;

// Under a state root (a sandbox, as every test makes) the scheduler ends once that root is gone:
// nothing it keeps is left, and whoever made the root is no longer there to stop it.
void EndWithTheStateRoot() {
  const std::string root = platform::StateRoot();
  if (root.empty()) return;
  platform::SetTimer(0, 0, kStateRootCheckMs, [root](platform::UINT_PTR, platform::DWORD) {
    std::error_code error;
    if (!std::filesystem::exists(root, error) && !error) platform::PostQuitMessage(0);
  });
}

}  // namespace

int main(int argc, char** argv) {
  hgmsche::CSvApp theApp;
  const std::vector<std::string> arguments(argv, argv + argc);
  const hgmsche::SchedulerSwitches switches = hgmsche::ParseSchedulerSwitches(arguments);
  if (switches.help) {
    std::fputs(hgmsche::SchedulerHelpText(), stdout);
    return 0;
  }
  if (!switches.unknownSwitch.empty()) {
    std::fprintf(stderr, "hgmSche: unknown switch %s; not started (the switches are -s, -v and --help)\n",
                 switches.unknownSwitch.c_str());
    return kUnknownSwitchExitCode;
  }
  platform::ApplicationCallbacks app;
  app.name = "Harrowgleam Scheduler";
  app.forceHeadless = switches.systemMode;
  app.initInstance = [&](platform::FrontEnd frontEnd) {
    hgmsche::CSvApp::FrameFactory makeFrame;
    if (frontEnd == platform::FrontEnd::Gui) {
      makeFrame = [](hgmsche::CSvDoc& document, hgmsche::TaskLauncher& launcher) {
        return std::make_unique<hgmsche::SchedulerFrameWindow>(document, launcher);
      };
    }
    if (theApp.InitInstance(arguments, makeFrame) == platform::FALSE) return false;
    EndWithTheStateRoot();
    return true;
  };
  app.exitInstance = [&](int loopExitCode) { return theApp.ExitInstance(loopExitCode); };
  return platform::RunApplication(argc, argv, app);
}
