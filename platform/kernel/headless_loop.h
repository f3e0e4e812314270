#pragma once
// The main loop of the headless front end: the main thread's message queue, served until
// PostQuitMessage. SIGTERM and SIGINT reach it through the termination watch (termination_watch.h).

namespace platform {

// Takes and dispatches the calling thread's messages until WM_QUIT; returns its exit code.
int RunHeadlessLoop();

}  // namespace platform
