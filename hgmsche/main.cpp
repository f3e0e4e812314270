// The scheduler's entry point. The user scheduler shows its windows when there is a display; the
// system scheduler, and a user scheduler without a display, run headless. SIGTERM ends it through
// the normal exit (or, when its main thread is stuck, through the termination watch's forced
// exit).
#include <string>
#include <vector>

#include "hgmsche/core/gui/scheduler_frame_window.h"
#include "hgmsche/core/scheduler_state.h"
#include "hgmsche/core/sv_app.h"
#include "platform/gui/application_bootstrap.h"

int main(int argc, char** argv) {
  hgmsche::CSvApp theApp;
  const std::vector<std::string> arguments(argv, argv + argc);
  platform::ApplicationCallbacks app;
  app.name = "Harrowgleam Scheduler";
  app.forceHeadless = hgmsche::ParseSchedulerSwitches(arguments).systemMode;
  app.initInstance = [&](platform::FrontEnd frontEnd) {
    hgmsche::CSvApp::FrameFactory makeFrame;
    if (frontEnd == platform::FrontEnd::Gui) {
      makeFrame = [](hgmsche::CSvDoc& document, hgmsche::TaskLauncher& launcher) {
        return std::make_unique<hgmsche::SchedulerFrameWindow>(document, launcher);
      };
    }
    return theApp.InitInstance(arguments, makeFrame) != platform::FALSE;
  };
  app.exitInstance = [&](int loopExitCode) { return theApp.ExitInstance(loopExitCode); };
  return platform::RunApplication(argc, argv, app);
}
