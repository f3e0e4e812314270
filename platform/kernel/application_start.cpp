#include "platform/kernel/application_start.h"

#include <cstdio>
#include <cstdlib>

#include "platform/kernel/headless_loop.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/message_thread.h"

namespace platform {
namespace {

constexpr DWORD kSelfDeletingThreadsGrace = 5000;

}  // namespace

TerminationPolicy ApplicationTermination(const ApplicationCallbacks& callbacks) {
  // A session ending or a service stop: by default the program leaves through its loop, so
  // windows close normally and exitInstance runs.
  TerminationPolicy termination = callbacks.termination;
  if (!termination.onRequest) termination.onRequest = [] { PostQuitMessage(0); };
  return termination;
}

int ApplicationExitCode(const ApplicationCallbacks& callbacks, int loopExitCode) {
  // A run thread hands its end on before it has let go of everything; the program's exit work
  // and its static objects wait for it (a stuck one is left after a while, as before).
  const bool threadsEnded = MessageThread::WaitForSelfDeletingThreads(kSelfDeletingThreadsGrace) != FALSE;
  const int exitCode = callbacks.exitInstance ? callbacks.exitInstance(loopExitCode) : loopExitCode;
  if (!threadsEnded) {
    // A thread still going would meet the static objects as the normal exit destroys them (a
    // crash after the program's work was done): the process ends without destroying them.
    std::fflush(nullptr);
    std::_Exit(exitCode);
  }
  return exitCode;
}

int RunHeadless(const ApplicationCallbacks& callbacks) {
  if (callbacks.initInstance && !callbacks.initInstance(FrontEnd::Headless)) return ApplicationExitCode(callbacks, 0);
  return ApplicationExitCode(callbacks, RunHeadlessLoop());
}

int RunHeadlessApplication(const ApplicationCallbacks& callbacks) {
  const TerminationWatch watch(ApplicationTermination(callbacks));
  return RunHeadless(callbacks);
}

}  // namespace platform
