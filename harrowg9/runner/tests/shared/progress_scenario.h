#pragma once
// One run's progress as the engines drive it, from a worker thread, stage by stage. The window's
// test runs it against the progress window under a display, its twin against the terminal line
// without one; after each stage the test looks at what its display shows.
#include <functional>
#include <memory>
#include <vector>

#include "harrowg9/runner/double_progress.h"
#include "platform/kernel/tests/shared/queue_serving_wait.h"

namespace hgtest {

// Waits on the calling thread for a condition while that thread's messages are served (the GUI
// runs wx events, the twin serves the thread's queue); false when the time ran out.
using ConditionWait = std::function<bool(const std::function<bool()>& condition)>;

enum class ProgressStage {
  FileBarDisabled,          // file bar disabled; file progress 1 of 4 at 40%, total 25%
  FileProgressBeforeTotal,  // reset, file bar on; UM_SET_FILE_PROGRESS (2 done, 60%) with no total yet
  TotalKnown,               // UM_SET_TOTAL_FILES 4, then UM_SET_FILE_PROGRESS (2 done, 70%)
  Stepping,                 // reset; 25 files counted every 10th
  LogLine,                  // UM_RUN_LOG_LINE "Compressing C:\Data\a.txt" with its CR LF
  Details,                  // connecting, a three-line reply, a command and an error
};

inline constexpr const char* kStepText = "Scanning C:\\Data";
inline constexpr const char* kLogLine = "Compressing C:\\Data\\a.txt";

struct ProgressScenarioResults {
  std::vector<int> stepResults;  // what StepFileCount answered for the 25 files
};

// Runs every stage on a worker thread in turn; `check` sees each stage once the worker is done
// with it (on the calling thread, which must be the one the display's handle belongs to).
ProgressScenarioResults RunProgressScenario(harrowg9::CDoubleProgress& progress, const ConditionWait& waitUntil,
                                            const std::function<void(ProgressStage)>& check);

}  // namespace hgtest
