#pragma once
// What a program hands the start-up: its callbacks, and the run without a display that every
// program can make without wx. The wx front end (platform/gui/application_bootstrap.h) starts
// with the same callbacks; a program that never shows a window starts here and loads no window
// library at all.
#include <functional>
#include <string>

#include "platform/kernel/front_end.h"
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
  // What SIGTERM and SIGINT do; without onRequest the loop ends with code 0.
  TerminationPolicy termination;
};

// The callbacks' termination policy, a quit with code 0 standing in for a missing onRequest.
TerminationPolicy ApplicationTermination(const ApplicationCallbacks& callbacks);

// exitInstance's answer for the loop's code, or the loop's code without one.
int ApplicationExitCode(const ApplicationCallbacks& callbacks, int loopExitCode);

// initInstance(Headless), then the main thread's queue served until PostQuitMessage, then
// exitInstance. The caller watches for SIGTERM and SIGINT.
int RunHeadless(const ApplicationCallbacks& callbacks);

// RunHeadless under a termination watch: the whole start of a program run without a display.
int RunHeadlessApplication(const ApplicationCallbacks& callbacks);

}  // namespace platform
