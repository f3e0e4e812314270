#pragma once
// The start-up every program of the system shares. main hands over its callbacks; the bootstrap
// picks the front end before wx is touched, then:
//  - GUI: starts wx, serves the main thread's message queue from the wx loop (posts, sends and
//    timers to main-thread targets work there), makes the wx prompter current, calls
//    initInstance and runs the wx loop;
//  - headless: calls initInstance and serves the main thread's queue without wx; also when wx
//    cannot start because the display named cannot be opened.
// Either loop ends on PostQuitMessage from the main thread (its code is the exit code). SIGTERM
// runs the program's termination policy in the loop (by default a quit with code 0), with a
// watchdog that ends a process still there after the grace period (termination_watch.h).
// exitInstance always runs last, on the main thread, with the loop's code, and returns the
// process exit code.
//
//   int main(int argc, char** argv) {
//     platform::ApplicationCallbacks app;
//     app.name = "Harrowgleam 9";
//     app.initInstance = [](platform::FrontEnd frontEnd) { ... return true; };
//     return platform::RunApplication(argc, argv, app);
//   }
#include <functional>
#include <string>

#include "platform/gui/front_end.h"
#include "platform/kernel/termination_watch.h"

namespace platform {

struct ApplicationCallbacks {
  // The application's name as wx and the desktop show it.
  std::string name;
  // Run headless even when a display is present (the system scheduler, command runs).
  bool forceHeadless = false;
  // Builds the program's windows or models; false ends the program before any loop runs.
  std::function<bool(FrontEnd frontEnd)> initInstance;
  // Given the loop's exit code (0 when initInstance failed); returns the process exit code.
  // Without one the loop's code is the exit code.
  std::function<int(int loopExitCode)> exitInstance;
  // What SIGTERM does; without onRequest the loop ends with code 0.
  TerminationPolicy termination;
};

// Runs the program on the calling (main) thread and returns its exit code.
int RunApplication(int argc, char** argv, const ApplicationCallbacks& callbacks);

}  // namespace platform
