#pragma once
// SIGTERM (a session ending, a service stop, a scheduler's run-time limit) and SIGINT (Ctrl+C at
// the terminal) ask a program to end, and it must end even when its main thread is stuck. While a
// TerminationWatch lives, either signal writes to a self-pipe that the main thread's loop watches
// (the headless loop and the GUI pump both serve it); `onRequest` then runs there, once. A
// watchdog thread gives the program `grace` from the first signal: when the process is still
// there then, or on a second signal, it runs `beforeForcedExit` (on the watchdog thread, while
// the main thread may be anywhere) and ends the process at once with `forcedExitCode`. A SIGINT
// that was ignored when the watch began (a shell's background job) stays ignored.
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "platform/kernel/message_descriptor_watch.h"

namespace platform {

struct TerminationPolicy {
  std::function<void()> onRequest;
  std::function<void()> beforeForcedExit;
  int forcedExitCode = 1;
  std::chrono::milliseconds grace{10000};
};

class TerminationWatch {
 public:
  // Main thread, once its message queue exists.
  explicit TerminationWatch(TerminationPolicy policy);
  // Puts the previous handling of the signals back and stops the watchdog.
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

 private:
  void Watchdog();

  TerminationPolicy policy_;
  int loopPipe_[2] = {-1, -1};
  int watchdogPipe_[2] = {-1, -1};
  int stopPipe_[2] = {-1, -1};
  DescriptorWatch watch_;
  std::thread watchdog_;
  DWORD mainThread_ = 0;
  struct sigaction previousTerm_ {};
  struct sigaction previousInt_ {};
  bool termInstalled_ = false;
  bool intInstalled_ = false;
  bool answered_ = false;
};

// The main thread has run `onRequest` for a signal since the process started. Any thread.
bool TerminationAnswered();

}  // namespace platform
