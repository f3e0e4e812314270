/*
 * Keeps the worst status noted by the runs in one atomic value.
 */
#include "harrowg9/core/exit_status.h"

#include <atomic>

namespace harrowg9 {
namespace {

std::atomic<int> worstRunStatus{kExitDone};

// 0 < 3 < 4, whatever the numbers of later statuses.
int Severity(int status) {
  switch (status) {
    case kExitRunFailed:
      return 2;
    case kExitIncomplete:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// A failed exchange reloads current and the severities are compared again, so a 3 racing with a 4
// gives up and the 4 stays.
void NoteRunExitStatus(int status) {
  int current = worstRunStatus.load();
  while (Severity(status) > Severity(current) && !worstRunStatus.compare_exchange_weak(current, status)) {
  }
}

int WorstRunExitStatus() { return worstRunStatus.load(); }

void ResetRunExitStatus() { worstRunStatus = kExitDone; }

}  // namespace harrowg9
