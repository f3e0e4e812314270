// The progress of a run without a display: the run's figures (cancel, the counted files, the bar
// the counting moves) and what the terminal line shows: one line rewritten in place on a
// terminal at most ten times a second, and on a pipe the run's log lines and status changes but
// never the item a run is at.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "harrowg9/runner/headless_progress_display.h"
#include "harrowg9/runner/tests/shared/progress_scenario.h"

namespace harrowg9 {

namespace {

// Everything written to the read end so far, without blocking.
std::string Drain(int descriptor) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

// The displays of the test write to `descriptor`.
class DisplayOn {
 public:
  explicit DisplayOn(int descriptor) {
    SetProgressDisplayFactory([descriptor](const ProgressDisplaySetup& setup) {
      return std::make_unique<HeadlessProgressDisplay>(setup, descriptor);
    });
  }
  ~DisplayOn() { SetProgressDisplayFactory({}); }
};

std::shared_ptr<CDoubleProgress> MadeProgress() {
  auto progress = std::make_shared<CDoubleProgress>();
  EXPECT_EQ(progress->Create(), platform::TRUE);
  return progress;
}

}  // namespace

TEST(ProgressHeadless, ScenarioOnAPipeWritesLogLinesButNoItems) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe2(pipeEnds, O_NONBLOCK), 0);
  const DisplayOn display(pipeEnds[1]);
  const std::shared_ptr<CDoubleProgress> progress = MadeProgress();

  std::string written;
  const hgtest::ProgressScenarioResults results =
      hgtest::RunProgressScenario(*progress, hgtest::WaitServingQueue, [&](hgtest::ProgressStage stage) {
        written += Drain(pipeEnds[0]);
        switch (stage) {
          case hgtest::ProgressStage::FileBarDisabled:
            EXPECT_EQ(progress->TotalBarPosition(), 25);
            break;
          case hgtest::ProgressStage::FileProgressBeforeTotal:
            EXPECT_EQ(progress->TotalBarPosition(), 0);  // only the file bar moved
            break;
          case hgtest::ProgressStage::TotalKnown:
            EXPECT_EQ(progress->TotalFiles(), 4u);
            EXPECT_EQ(progress->TotalBarPosition(), 50);
            break;
          default:
            break;
        }
      });

  std::vector<int> expected(25, 0);
  expected[19] = 10;  // the 20th file moves the bar from 10; the 10th from 0
  EXPECT_EQ(results.stepResults, expected);
  EXPECT_EQ(progress->TotalBarPosition(), 20);
  EXPECT_EQ(written, std::string(hgtest::kLogLine) + "\n");  // the counted files' texts are items

  // Cancel answers 1 once asked, the second press changes nothing, and no window: 0.
  EXPECT_EQ(progress->IsCancelled(), 0);
  progress->OnCancel();
  progress->OnCancel();
  EXPECT_EQ(progress->IsCancelled(), 1);
  EXPECT_EQ(Drain(pipeEnds[0]), "Canceling...\n");
  EXPECT_EQ(progress->StepFileCount(1, "not shown"), 0);
  progress->DestroyWindow();
  EXPECT_EQ(progress->IsCancelled(), 0);
  EXPECT_EQ(progress->GetSafeHwnd(), 0u);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

// The program told to end cancels every run for good: a ResetProgress, which takes back the
// user's Cancel when the user then chooses to retry, leaves that cancel.
TEST(ProgressHeadless, CancelOfTheProgramsEndOutlivesAReset) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe2(pipeEnds, O_NONBLOCK), 0);
  const DisplayOn display(pipeEnds[1]);
  const std::shared_ptr<CDoubleProgress> pressed = MadeProgress();
  pressed->OnCancel();
  pressed->ResetProgress();
  EXPECT_EQ(pressed->IsCancelled(), 0);

  const std::shared_ptr<CDoubleProgress> ended = MadeProgress();
  EXPECT_EQ(CancelEveryRun(), 2);
  ended->ResetProgress();
  EXPECT_EQ(ended->IsCancelled(), 1);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

TEST(ProgressHeadless, OnATerminalOneLineIsRewrittenAndClearedAtTheEnd) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ::fcntl(master, F_SETFL, O_NONBLOCK);

  std::string written;
  {
    const DisplayOn display(terminal);
    const std::shared_ptr<CDoubleProgress> progress = MadeProgress();
    progress->SetStatusText("Compressing");
    progress->SetTotalFiles(2000);
    // Reported far faster than anyone reads: the line is redrawn at its own pace.
    for (unsigned long file = 1; file <= 2000; ++file) progress->SetFileProgress(file, 50, 66, {});
    ASSERT_TRUE(hgtest::WaitServingQueue([&] {
      written += Drain(master);
      return written.find("\r\x1b[KCompressing  File 2000 of 2000  66%") != std::string::npos;
    })) << written;
    progress->DestroyWindow();
  }
  // The last thing written empties the line again.
  ASSERT_TRUE(hgtest::WaitServingQueue([&] {
    written += Drain(master);
    return written.size() >= 4 && written.substr(written.size() - 4) == "\r\x1b[K";
  }));
  EXPECT_EQ(written.find('\n'), std::string::npos) << written;
  std::size_t redraws = 0;
  for (std::size_t at = written.find('\r'); at != std::string::npos; at = written.find('\r', at + 1)) ++redraws;
  EXPECT_LT(redraws, 40u) << written;
  ::close(terminal);
  ::close(master);
}

}  // namespace harrowg9
