/*
 * Answers focus queries through one process-wide callback guarded by a mutex.
 */
#include "platform/kernel/focus_window.h"

#include <mutex>

namespace platform {

namespace {

std::mutex queryMutex;
FocusQuery currentQuery;

}  // namespace

HWND GetFocus() {
  FocusQuery query;
  {
    // The query is copied here and runs unlocked, so it may itself call SetFocusQuery.
    std::lock_guard lock(queryMutex);
    query = currentQuery;
  }
  return query ? query() : 0;
}

FocusQuery SetFocusQuery(FocusQuery query) {
  std::lock_guard lock(queryMutex);
  std::swap(currentQuery, query);
  return query;
}

}  // namespace platform
