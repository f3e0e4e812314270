/*
 * Drives a progress display through fixed stages, as an engine would from its own thread. For each
 * stage a fresh worker makes the calls or sends the messages while the calling thread waits and
 * serves its queue; the worker is then joined and the caller's check looks at the display. Stages
 * run in order on the same display, so what one leaves behind is the next one's starting point
 * unless it resets it.
 */
#include "harrowg9/runner/tests/shared/progress_scenario.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "harrowg9/core/message_numbers.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/window_messages.h"

namespace hgtest {

namespace {

using harrowg9::CDoubleProgress;

// Sending, unlike posting, returns only once the message has been handled, so the thread that owns
// the handle must be serving messages meanwhile.
void Send(CDoubleProgress& progress, platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  platform::SendMessage(progress.GetSafeHwnd(), message, wParam, lParam);
}

void RunStage(CDoubleProgress& progress, ProgressStage stage, ProgressScenarioResults& results) {
  switch (stage) {
    case ProgressStage::FileBarDisabled:
      progress.SetOverallBarDisabled(1);
      progress.SetTotalFiles(4);
      progress.SetFileProgress(1, 40, 25, {});
      break;
    case ProgressStage::FileProgressBeforeTotal:
      progress.ResetProgress();
      progress.SetOverallBarDisabled(0);
      Send(progress, harrowg9::UM_SET_FILE_PROGRESS, 2, 60);
      break;
    case ProgressStage::TotalKnown:
      Send(progress, harrowg9::UM_SET_TOTAL_FILES, 4, 0);
      Send(progress, harrowg9::UM_SET_FILE_PROGRESS, 2, 70);
      break;
    case ProgressStage::Stepping:
      progress.ResetProgress();
      // Only the worker writes the results, and they are read after the join, so they need no
      // lock.
      for (int file = 0; file < 25; ++file) results.stepResults.push_back(progress.StepFileCount(10, kStepText));
      break;
    case ProgressStage::LogLine: {
      const std::string line = std::string(kLogLine) + "\r\n";
      // The message carries a bare pointer into `line`, which is valid only because the send
      // finishes before the string goes out of scope.
      Send(progress, harrowg9::UM_RUN_LOG_LINE, reinterpret_cast<platform::WPARAM>(line.c_str()), 0);
      break;
    }
    case ProgressStage::Details:
      progress.LogConnecting("ftp.example.com", 21, "ann", "Office");
      // The reply mixes leading blanks, line breaks and an empty line; three of its lines hold
      // text.
      progress.LogServerReply("220;Office", "  Welcome\r\nto the\r\n\r\nserver\r\n");
      progress.LogClientCommand("USER;Office", "USER ann");
      progress.LogError("Cannot open the data connection");
      break;
  }
}

}  // namespace

ProgressScenarioResults RunProgressScenario(CDoubleProgress& progress, const ConditionWait& waitUntil,
                                            const std::function<void(ProgressStage)>& check) {
  ProgressScenarioResults results;
  for (const ProgressStage stage : {ProgressStage::FileBarDisabled, ProgressStage::FileProgressBeforeTotal,
                                    ProgressStage::TotalKnown, ProgressStage::Stepping, ProgressStage::LogLine,
                                    ProgressStage::Details}) {
    std::atomic<bool> done{false};
    // Read here and not in the worker, where it would name the worker's own thread.
    const platform::DWORD waiter = platform::GetCurrentThreadId();
    std::thread worker([&] {
      RunStage(progress, stage, results);
      // Set before the wake-up message, so the woken wait finds the condition true.
      done = true;
      platform::PostThreadMessage(waiter, platform::WM_NULL, 0, 0);  // wakes the wait
    });
    const bool finished = waitUntil([&] { return done.load(); });
    // Joined even when the wait ran out, because the worker uses this loop's locals by reference.
    worker.join();
    EXPECT_TRUE(finished);
    check(stage);
  }
  return results;
}

}  // namespace hgtest
