#include "platform/kernel/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/last_error.h"

namespace platform {

namespace {

// getpriority answers -1 both for a nice value of -1 and for an error; errno tells them apart.
int NiceOf(pid_t thread) {
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
  return errno == 0 ? nice : 0;
}

int MainThreadNice() { return NiceOf(::getpid()); }

}  // namespace

BOOL SetCurrentThreadPriority(int priority) {
  if (priority < THREAD_PRIORITY_LOWEST || priority > THREAD_PRIORITY_HIGHEST) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // With PRIO_PROCESS and a thread id, Linux sets the nice value of that one thread.
  if (::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), MainThreadNice() - priority) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

int GetCurrentThreadPriority() { return MainThreadNice() - NiceOf(::gettid()); }

}  // namespace platform
