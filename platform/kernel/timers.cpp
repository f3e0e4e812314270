/*
 * Sets, kills and queries timers by passing them to the MessageQueue of the thread that owns them.
 * For a window, FindTarget leads to the owner's queue. For hwnd 0 the calling thread's queue is
 * used, and a process-wide table maps the id to that queue so that other threads can kill the
 * timer. The table holds weak pointers, so it keeps no queue alive, and its mutex is released
 * before a timer is set or killed on the queue.
 */
#include "platform/kernel/timers.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/last_error.h"
#include "platform/kernel/message_queue.h"
#include "platform/kernel/window_registry.h"

namespace platform {

using message_internal::MessageQueue;

namespace {

constexpr UINT kMinimumIntervalMs = 10;

// Window-less timer ids are unique in the process, so KillTimer(0, id) finds the owning thread
// from anywhere.
struct ThreadTimerTable {
  std::mutex mutex;
  std::unordered_map<UINT_PTR, std::weak_ptr<MessageQueue>> owners;
  UINT_PTR nextId = 1;
};

ThreadTimerTable& Table() {
  static ThreadTimerTable* table = new ThreadTimerTable;  // lives past thread-exit hooks
  return *table;
}

std::chrono::milliseconds Interval(UINT milliseconds) {
  return std::chrono::milliseconds(std::max(milliseconds, kMinimumIntervalMs));
}

// Entries of timers that ended with their thread, dropped while the table is locked anyway.
void ForgetEndedTimers(ThreadTimerTable& table) {
  // Both tests are needed: a closed queue can still be held elsewhere, for example as the owner in
  // a TargetRecord.
  std::erase_if(table.owners, [](const auto& entry) {
    const auto queue = entry.second.lock();
    return !queue || queue->IsClosed();
  });
}

UINT_PTR SetThreadTimer(UINT_PTR id, UINT milliseconds, TimerProc proc) {
  const auto queue = message_internal::CurrentQueue();
  {
    ThreadTimerTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto known = table.owners.find(id);
    // An id is kept only if the table ties it to this thread's queue, so a thread that passes
    // another thread's id gets a new timer instead of resetting the other one.
    if (id == 0 || known == table.owners.end() || known->second.lock() != queue) {
      ForgetEndedTimers(table);
      // The loop matters once the counter has wrapped: with nextId at 5 and timer 5 still listed,
      // 6 is handed out and nextId becomes 7.
      id = table.nextId;
      while (id == 0 || table.owners.count(id) != 0) ++id;
      table.nextId = id + 1;
      table.owners.emplace(id, queue);
    }
  }
  queue->SetTimer(0, id, Interval(milliseconds), std::move(proc));
  return id;
}

BOOL KillThreadTimer(UINT_PTR id) {
  std::shared_ptr<MessageQueue> queue;
  {
    ThreadTimerTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto it = table.owners.find(id);
    if (it == table.owners.end()) return FALSE;
    queue = it->second.lock();
    // Erased under the same lock as the lookup, so of two threads killing one id only one gets the
    // queue.
    table.owners.erase(it);
  }
  return queue && queue->KillTimer(0, id) ? TRUE : FALSE;
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT milliseconds) { return SetTimer(hwnd, id, milliseconds, {}); }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT milliseconds, TimerProc proc) {
  if (hwnd == 0) return SetThreadTimer(id, milliseconds, std::move(proc));
  if (id == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Holding the record keeps its owner queue usable below even if another thread destroys the
  // window meanwhile.
  const auto target = message_internal::FindTarget(hwnd);
  if (!target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  target->owner->SetTimer(hwnd, id, Interval(milliseconds), std::move(proc));
  // A target destroyed meanwhile has had its timers killed already; this one must not outlive it.
  if (!IsWindow(hwnd)) {
    target->owner->KillTimer(hwnd, id);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  if (hwnd == 0) return KillThreadTimer(id);
  const auto target = message_internal::FindTarget(hwnd);
  return target && target->owner->KillTimer(hwnd, id) ? TRUE : FALSE;
}

UINT TimerInterval(HWND hwnd, UINT_PTR id) {
  // Window-less timers are not looked up here; hwnd 0 gives 0.
  const auto target = hwnd != 0 ? message_internal::FindTarget(hwnd) : nullptr;
  const auto interval = target ? target->owner->TimerIntervalOf(hwnd, id) : std::nullopt;
  return interval ? static_cast<UINT>(std::chrono::duration_cast<std::chrono::milliseconds>(*interval).count()) : 0;
}

}  // namespace platform
