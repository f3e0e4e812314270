#include "common/win_timer_thread.h"

#include <mutex>
#include <unordered_map>

#include "platform/kernel/message_loop.h"
#include "platform/kernel/timers.h"

namespace {

struct TimerOwner {
  const CWinTimerThread* thread;
  platform::DWORD threadId;
};

// Every thread timer of the process and the thread object that owns it.
struct TimerOwners {
  std::mutex mutex;
  std::unordered_map<platform::UINT_PTR, TimerOwner> owners;
};

TimerOwners& Owners() {
  static TimerOwners* owners = new TimerOwners;  // outlives threads ending at process exit
  return *owners;
}

// Runs on the thread that set the timer; a timer killed meanwhile posts nothing.
void PostTickToOwner(platform::UINT_PTR id, platform::DWORD tickCount) {
  TimerOwners& table = Owners();
  std::lock_guard lock(table.mutex);
  const auto it = table.owners.find(id);
  if (it != table.owners.end())
    platform::PostThreadMessage(it->second.threadId, platform::WM_TIMER, id, static_cast<platform::LPARAM>(tickCount));
}

}  // namespace

CWinTimerThread::~CWinTimerThread() {
  TimerOwners& table = Owners();
  std::lock_guard lock(table.mutex);
  for (auto it = table.owners.begin(); it != table.owners.end();) {
    if (it->second.thread == this) {
      platform::KillTimer(0, it->first);
      it = table.owners.erase(it);
    } else {
      ++it;
    }
  }
}

platform::UINT_PTR CWinTimerThread::SetThreadTimer(platform::UINT milliseconds) {
  // The first tick comes up in this thread's loop, so it finds the entry made below.
  const platform::UINT_PTR id = platform::SetTimer(0, 0, milliseconds, PostTickToOwner);
  if (id == 0) return 0;
  TimerOwners& table = Owners();
  std::lock_guard lock(table.mutex);
  table.owners[id] = TimerOwner{this, ThreadId()};
  return id;
}

platform::BOOL CWinTimerThread::KillThreadTimer(platform::UINT_PTR id) {
  TimerOwners& table = Owners();
  std::lock_guard lock(table.mutex);
  const auto it = table.owners.find(id);
  if (it == table.owners.end() || it->second.thread != this) return platform::FALSE;
  table.owners.erase(it);
  return platform::KillTimer(0, id);
}
