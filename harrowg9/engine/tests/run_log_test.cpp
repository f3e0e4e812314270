// Lines of a run: the task log and the window that shows them, and the closing line with its
// result text.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "common/task_log.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/tasks/task_job.h"
#include "hgtest/test_root.h"
#include "platform/kernel/tests/shared/queue_serving_wait.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

// One UM_RUN_LOG_LINE message as the window received it: the text from wParam, the colour from
// lParam.
struct ShownLine {
  std::string text;
  platform::COLORREF colour;
};

// Gives a job both outputs of a run, a log file in a temporary folder and a message window whose
// callback records the lines in shown_, so that a test can compare what was written with what was
// shown.
class RunLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = hgtest::MakeTempDir("log") + "/Daily.log";
    job_.Reset();
    job_.m_run.log = std::make_unique<CLog>(path_, 0, platform::FALSE);
    window_ = platform::CreateMessageTarget([this](platform::HWND, platform::UINT message, platform::WPARAM wParam,
                                                   platform::LPARAM lParam) -> platform::LRESULT {
      if (message == UM_RUN_LOG_LINE)
        shown_.push_back({reinterpret_cast<const char*>(wParam), static_cast<platform::COLORREF>(lParam)});
      return 0;
    });
    job_.m_run.logWindow = window_;
  }
  // The callback holds this fixture's address and writes to shown_, so the window has to go before
  // the fixture does.
  void TearDown() override { platform::DestroyMessageTarget(window_); }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::istringstream text(hgtest::ReadFile(path_));
    // Log lines end in CR LF. getline removes the LF and the substr cuts at the CR; without a CR,
    // find gives npos and the whole line is kept.
    for (std::string line; std::getline(text, line);) lines.push_back(line.substr(0, line.find('\r')));
    return lines;
  }

  std::string path_;
  CTaskJob job_;
  platform::HWND window_ = 0;
  std::vector<ShownLine> shown_;
};

TEST_F(RunLogTest, TheClosingLineNamesTheResult) {
  // Codes 0 and 48020 both close the log with the success text, so a nonzero code does not by
  // itself mean a failed run.
  struct Case {
    int code;
    const char* result;
  } cases[] = {{0, "Backed up successfully"},
               {9, "Operation canceled"},
               {12, "There are no files to be backed up"},
               {48020, "Backed up successfully"},
               {48224, "Disc is not available or there is no free space on the disc."}};
  for (const Case& c : cases) {
    // Without this the second case would add no closing line, and back() would return the line of
    // the first.
    job_.m_run.logClosed = false;  // each case a run of its own
    ReportRunError(c.code, &job_);
    const std::string line = LogLines().back();
    // rfind with position 0 is a prefix test: the text after the second "---" is left out of the
    // comparison.
    EXPECT_EQ(line.rfind(std::string("--- Harrowgleam Backup Completed - ") + c.result + " --- ", 0), 0u) << line;
  }
}

// A stage that ends a run after another one said why (no connection, then the failed upload)
// adds no second closing line: the first, which names the cause, stays the log's last.
TEST_F(RunLogTest, ARunClosesItsLogOnce) {
  ReportRunFailure("Failed to connect the remote server.", &job_);
  ReportRunFailure("Failed to back up to the remote server. ", &job_);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("--- Harrowgleam Backup Completed - Failed to connect the remote server. --- ", 0), 0u)
      << lines[0];
  EXPECT_EQ(shown_.size(), 1u) << "the closing line shown once";
}

TEST_F(RunLogTest, PendingLinesComeBeforeTheClosingLineInLogAndWindow) {
  job_.m_run.pendingLines = {"C:\\a.doc [Locked]", "C:\\b.doc [Locked]"};
  // An ordinary line does not flush the pending ones. They stay queued until the run is closed, so
  // "Scan done" comes first although they were set before it.
  LogJobLine(job_, "Scan done");
  ReportRunFailure("Failed to back up to the remote server. ", &job_);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Scan done");
  EXPECT_EQ(lines[1], "C:\\a.doc [Locked]");
  EXPECT_EQ(lines[2], "C:\\b.doc [Locked]");
  EXPECT_NE(lines[3].find("Failed to back up to the remote server."), std::string::npos);
  ASSERT_EQ(shown_.size(), 4u);
  // The window gets the line with its CR LF, which LogLines strips from the file's copy; hence the
  // "\r\n" added in the last comparison too.
  EXPECT_EQ(shown_[0].text, "Scan done\r\n");
  // LogJobLine shows its line in red, while pending lines are shown in black.
  EXPECT_EQ(shown_[0].colour, kRunLogRed);
  EXPECT_EQ(shown_[1].colour, kRunLogBlack);
  EXPECT_EQ(shown_[3].text, lines[3] + "\r\n");
}

// The closing line keeps its result text; a line right before it says what was left out, so the
// log never reads as a complete success when it was not.
TEST_F(RunLogTest, ItemsLeftOutAreCountedRightBeforeTheClosingLine) {
  job_.m_run.lockedCount = 1;
  job_.m_run.failedCount = 1;
  job_.m_run.notFoundCount = 1;
  ReportRunError(0, &job_);
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  // The three counters are added up: 1 locked, 1 failed and 1 not found make 3.
  EXPECT_NE(lines[0].find("3 file(s) or folder(s) could not be backed up; see the lines above."), std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[1].rfind("--- Harrowgleam Backup Completed - Backed up successfully --- ", 0), 0u) << lines[1];

  // Resetting the run state clears the counters and the closed mark but also drops the log, so one
  // is opened again on the same path. It appends: the two lines from before and one closing line
  // make three.
  job_.m_run = {};
  job_.m_run.log = std::make_unique<CLog>(path_, 0, platform::FALSE);
  ReportRunError(0, &job_);
  lines = LogLines();
  ASSERT_EQ(lines.size(), 3u) << "a complete run has no such line";
}

TEST_F(RunLogTest, WithoutATaskLogNothingIsSent) {
  // The window is still there, but lines reach it only when the job has a task log.
  job_.m_run.log.reset();
  job_.m_run.pendingLines = {"x"};
  LogJobLine(job_, "line");
  LogRunErrorLine(job_, 48020);
  ReportRunError(0, &job_);
  // A null job is accepted and does nothing visible.
  ReportRunError(0, nullptr);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(RunLogTest, ALineSentFromAWorkerArrivesAtTheMainThreadsWindow) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    LogJobLineColored(job_, "from the worker", kRunLogBlack);
    done = true;
    // Wakes the main thread's wait so that it looks at the flag again, which is why the flag is
    // set first. The window callback ignores message 0.
    platform::PostMessage(window_, 0, 0, 0);
  });
  // The window belongs to the main thread, which must serve its queue for the line to arrive.
  // Joining the worker straight away could leave it waiting in its send while nobody handles the
  // message.
  EXPECT_TRUE(hgtest::WaitServingQueueUpTo([&] { return done.load(); }, std::chrono::seconds(30)));
  worker.join();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "from the worker\r\n");
}

}  // namespace
}  // namespace harrowg9
