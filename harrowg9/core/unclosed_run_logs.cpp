/*
 * Keeps a mutex-guarded list of task logs, so that a listed log gets its closing line either from
 * its run or from the forced end. Whichever side comes first sets the entry's closed flag under
 * the lock, and the other then leaves its own line out.
 */
#include "harrowg9/core/unclosed_run_logs.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "common/task_log.h"

namespace harrowg9 {

namespace {

struct Entry {
  CLog* log;
  platform::UINT closingFormat;
  std::string closingText;
  bool closed = false;
};

std::mutex entriesMutex;
std::vector<Entry> entries;

}  // namespace

UnclosedRunLog::UnclosedRunLog(CLog* log, platform::UINT closingFormat, std::string closingText) : log_(log) {
  std::lock_guard guard(entriesMutex);
  entries.push_back({log, closingFormat, std::move(closingText)});
}

UnclosedRunLog::~UnclosedRunLog() {
  std::lock_guard guard(entriesMutex);
  std::erase_if(entries, [this](const Entry& entry) { return entry.log == log_; });
}

bool ClaimRunLogClosing(const CLog* log) {
  std::lock_guard guard(entriesMutex);
  const auto entry = std::find_if(entries.begin(), entries.end(), [log](const Entry& e) { return e.log == log; });
  if (entry == entries.end()) return true;
  if (entry->closed) return false;
  entry->closed = true;
  return true;
}

void CloseUnclosedRunLogs() {
  std::lock_guard guard(entriesMutex);
  for (Entry& entry : entries) {
    if (entry.closed) continue;
    entry.closed = true;
    // Written with the mutex held, so a destructor that would unlist this log waits until the line
    // is out.
    entry.log->WriteFormatted(entry.closingFormat, entry.closingText);
  }
}

}  // namespace harrowg9
