#pragma once
// The start-up every program of the system shares. main hands over its callbacks; the bootstrap
// picks the front end before wx is touched, then:
//  - GUI: starts wx, serves the main thread's message queue from the wx loop (posts, sends and
//    timers to main-thread targets work there), makes the wx prompter current, calls
//    initInstance and runs the wx loop;
//  - headless: calls initInstance and serves the main thread's queue without wx; also when wx
//    cannot start because the display named cannot be opened.
// Either loop ends on PostQuitMessage from the main thread (its code is the exit code). SIGTERM
// and SIGINT run the program's termination policy in the loop (by default a quit with code 0),
// with a watchdog that ends a process still there after the grace period (termination_watch.h).
// exitInstance always runs last, on the main thread, with the loop's code, and returns the
// process exit code.
//
//   int main(int argc, char** argv) {
//     platform::ApplicationCallbacks app;
//     app.name = "Harrowgleam 9";
//     app.initInstance = [](platform::FrontEnd frontEnd) { ... return true; };
//     return platform::RunApplication(argc, argv, app);
//   }
#include "platform/kernel/application_start.h"

namespace platform {

// Runs the program on the calling (main) thread and returns its exit code.
int RunApplication(int argc, char** argv, const ApplicationCallbacks& callbacks);

}  // namespace platform
