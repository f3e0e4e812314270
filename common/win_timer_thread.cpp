#include "common/win_timer_thread.h"

#include <mutex>
#include <unordered_map>

#include "platform/base/last_error.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/timers.h"

namespace {

// Every thread timer of the process and the thread object that owns it.
struct TimerOwners {
  std::mutex mutex;
  std::unordered_map<platform::UINT_PTR, const CWinTimerThread*> owners;
};

TimerOwners& Owners() {
  static TimerOwners* owners = new TimerOwners;  // outlives threads ending at process exit
  return *owners;
}

}  // namespace

CWinTimerThread::~CWinTimerThread() {
  TimerOwners& table = Owners();
  std::lock_guard lock(table.mutex);
  for (auto it = table.owners.begin(); it != table.owners.end();) {
    if (it->second == this) {
      platform::KillTimer(0, it->first);
      it = table.owners.erase(it);
    } else {
      ++it;
    }
  }
}

platform::UINT_PTR CWinTimerThread::SetThreadTimer(platform::UINT milliseconds) {
  if (platform::GetCurrentThreadId() != ThreadId()) {
    platform::SetLastError(platform::ERROR_INVALID_THREAD_ID);
    return 0;
  }
  const platform::UINT_PTR id = platform::SetTimer(0, 0, milliseconds);
  if (id != 0) {
    TimerOwners& table = Owners();
    std::lock_guard lock(table.mutex);
    table.owners[id] = this;
  }
  return id;
}

platform::BOOL CWinTimerThread::KillThreadTimer(platform::UINT_PTR id) {
  TimerOwners& table = Owners();
  std::lock_guard lock(table.mutex);
  const auto it = table.owners.find(id);
  if (it == table.owners.end() || it->second != this) return platform::FALSE;
  table.owners.erase(it);
  return platform::KillTimer(0, id);
}
