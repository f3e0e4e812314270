#pragma once
// The program's start, shared by its two executables: "Harrowg9" runs without a display and
// loads no window library, which keeps every scheduled or command-line run free of the toolkit's
// start-up; with a display it turns into "Harrowg9-gui" (the same start with the windows).
#include <functional>

#include "harrowg9/shell/harrowgleam_app.h"
#include "platform/kernel/application_start.h"

namespace harrowg9 {

// The executable beside the program that shows windows.
inline constexpr char kWindowsProgramName[] = "Harrowg9-gui";

// What the windows add to the start. Without it the program runs headless.
struct WindowsFrontEnd {
  // Before the program starts: the window factories its runs use (progress, waits, passwords,
  // transfer reports, restore questions); each falls back to its headless answer until wx runs.
  std::function<void()> installFactories;
  // Once wx runs, before InitInstance: the window classes, the main frame and the splash.
  std::function<void(StartupEnvironment& environment)> installWindows;
  // Starts wx and runs the program in it (platform::RunApplication).
  std::function<int(int argc, char** argv, const platform::ApplicationCallbacks& callbacks)> run;
};

// Runs the program and returns its exit code.
int RunProgram(int argc, char** argv, const WindowsFrontEnd* windows);

}  // namespace harrowg9
