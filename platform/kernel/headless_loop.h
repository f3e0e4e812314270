#pragma once
// The main loop of the headless front end: the main thread's message queue, served until
// PostQuitMessage. SIGTERM (a session ending, a service stop) ends it like a quit with code 0,
// so the program still leaves through its normal exit path.
#include <csignal>

#include "platform/kernel/message_descriptor_watch.h"

namespace platform {

// While it lives, SIGTERM posts WM_QUIT with code 0 to the thread that made it.
class TerminateAsQuit {
 public:
  TerminateAsQuit();
  ~TerminateAsQuit();
  TerminateAsQuit(const TerminateAsQuit&) = delete;
  TerminateAsQuit& operator=(const TerminateAsQuit&) = delete;

 private:
  int fds_[2] = {-1, -1};
  DescriptorWatch watch_;
  struct sigaction previous_ {};
  bool installed_ = false;
};

// Takes and dispatches the calling thread's messages until WM_QUIT; returns its exit code.
int RunHeadlessLoop();

}  // namespace platform
