#include "platform/kernel/window_handles.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/kernel/window_registry.h"

namespace platform {

namespace message_internal {

namespace {

// Handles count up and skip live ones; a destroyed handle is not handed out again until the
// 32-bit counter wraps, so stale handles stay dead.
struct TargetTable {
  std::mutex mutex;
  std::unordered_map<HWND, std::shared_ptr<TargetRecord>> targets;
  HWND nextHandle = 0x10000;
};

TargetTable& Table() {
  static TargetTable* table = new TargetTable;  // lives past thread-exit hooks
  return *table;
}

bool IsReservedHandle(HWND hwnd) { return hwnd == 0 || hwnd == HWND_THREAD_ONLY; }

}  // namespace

std::shared_ptr<TargetRecord> FindTarget(HWND hwnd) {
  TargetTable& table = Table();
  std::lock_guard lock(table.mutex);
  const auto it = table.targets.find(hwnd);
  return it == table.targets.end() ? nullptr : it->second;
}

LRESULT CallTarget(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The copy keeps the procedure alive while it runs, even when it destroys its own target.
  const std::shared_ptr<TargetRecord> target = FindTarget(hwnd);
  if (!target) return 0;
  return target->proc(hwnd, message, wParam, lParam);
}

void DestroyTargetsOfThread(DWORD threadId) {
  std::vector<std::shared_ptr<TargetRecord>> dying;
  {
    TargetTable& table = Table();
    std::lock_guard lock(table.mutex);
    for (auto it = table.targets.begin(); it != table.targets.end();) {
      if (it->second->owner->ThreadId() == threadId) {
        dying.push_back(it->second);
        it = table.targets.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Released outside the lock: a procedure's captures may create or destroy other targets.
  dying.clear();
}

}  // namespace message_internal

using message_internal::TargetRecord;

HWND CreateMessageTarget(WindowProc proc) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto record = std::make_shared<TargetRecord>();
  record->owner = message_internal::CurrentQueue();
  record->proc = std::move(proc);
  auto& table = message_internal::Table();
  std::lock_guard lock(table.mutex);
  HWND hwnd = table.nextHandle;
  while (message_internal::IsReservedHandle(hwnd) || table.targets.count(hwnd) != 0) ++hwnd;
  table.nextHandle = hwnd + 1;
  record->hwnd = hwnd;
  table.targets.emplace(hwnd, std::move(record));
  return hwnd;
}

BOOL DestroyMessageTarget(HWND hwnd) {
  std::shared_ptr<TargetRecord> record;
  {
    auto& table = message_internal::Table();
    std::lock_guard lock(table.mutex);
    const auto it = table.targets.find(hwnd);
    if (it != table.targets.end()) {
      record = it->second;
      table.targets.erase(it);
    }
  }
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  record->owner->KillTimersOf(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return message_internal::FindTarget(hwnd) ? TRUE : FALSE; }

DWORD GetWindowThreadId(HWND hwnd) {
  const auto record = message_internal::FindTarget(hwnd);
  return record ? record->owner->ThreadId() : 0;
}

}  // namespace platform
