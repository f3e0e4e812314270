// What the main frame does with command texts, and the exit check of an unattended process,
// with a recording task runner, a test clock for the exit timer and the recorded power backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/pending_runs.h"
#include "common/preview_host.h"
#include "harrowg9/core/exit_status.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/tests/process_state_fixture.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "platform/base/path_map.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/window_handles.h"
#include "platform/process/power.h"

namespace harrowg9 {
namespace {

class RecordingRunner : public TaskRunner {
 public:
  int RunTaskScript(const std::string& scriptPath, int, platform::HWND, int, PendingRunToken pendingRun) override {
    scripts.push_back(scriptPath);
    if (result) runs.push_back(std::move(pendingRun));
    return result;
  }
  int result = 1;  // what RunTaskScript answers: 0 a run that did not start
  std::vector<std::string> scripts;
  std::vector<PendingRunToken> runs;  // the runs going on, each with its token
};

class MainFrameTest : public ProcessStateTest {
 protected:
  void SetUp() override {
    ProcessStateTest::SetUp();
    ASSERT_TRUE(frame_.Create(CreateHeadlessFrameWindow));
    frame_.SetActiveRunCount([this] { return activeRuns_; });
  }

  platform::LRESULT Send(const std::string& text) { return SendTo(frame_, text); }
  static platform::LRESULT SendTo(CMainFrame& frame, const std::string& text) {
    platform::COPYDATASTRUCT record;
    record.cbData = static_cast<platform::DWORD>(text.size() + 1);
    record.lpData = text.c_str();
    return frame.WindowProc(platform::WM_COPYDATA, 0, reinterpret_cast<platform::LPARAM>(&record));
  }

  // Handles what was posted; true when the frame asked the loop to end (with quitCode_).
  bool Pump() {
    bool quit = false;
    platform::MSG msg;
    while (platform::PeekMessage(&msg, 0, 0, 0, platform::PM_REMOVE)) {
      if (msg.message == platform::WM_QUIT) {
        quit = true;
        quitCode_ = static_cast<int>(msg.wParam);
      } else {
        platform::DispatchMessage(&msg);
      }
    }
    return quit;
  }

  void Tick() { frame_.WindowProc(platform::WM_TIMER, kExitTimerId, 0); }

  static std::string PowerRequests() {
    const std::string path = platform::PowerRequestLogPath();
    return std::filesystem::exists(path) ? hgtest::ReadFile(path) : std::string();
  }

  RecordingRunner runner_;
  TestClock clock_;
  CMainFrame frame_{runner_, clock_};
  int activeRuns_ = 0;
  int quitCode_ = -1;
};

}  // namespace

TEST_F(MainFrameTest, BackupFormStartsEveryScriptAndEndsAfterTheLast) {
  UnattendedFlag = 1;
  EXPECT_EQ(Send("Harrowg9 /B \"C:\\T\\a.hgs\" \"C:\\T\\b.hgs\" \"C:\\T\\c.hgs\""), 1);
  EXPECT_EQ(runner_.scripts, (std::vector<std::string>{"C:\\T\\a.hgs", "C:\\T\\b.hgs", "C:\\T\\c.hgs"}));
  EXPECT_EQ(PendingRunCount(), 3);
  EXPECT_FALSE(Pump());
  EXPECT_TRUE(clock_.running);

  runner_.runs.resize(1);  // two runs ended
  Tick();
  EXPECT_TRUE(clock_.running);
  runner_.runs.clear();
  activeRuns_ = 1;  // a run the tree still counts
  Tick();
  EXPECT_TRUE(clock_.running);
  activeRuns_ = 0;
  Tick();
  EXPECT_FALSE(clock_.running);
  EXPECT_NE(LogText().find("Harrowgloam Exit"), std::string::npos);
  EXPECT_TRUE(Pump());
  EXPECT_FALSE(platform::IsWindow(frame_.GetSafeHwnd()));
  EXPECT_EQ(PowerRequests().find("shutdown"), std::string::npos);
}

// The exit check runs as the last counted run ends, not only on the timer's next tick.
TEST_F(MainFrameTest, UnattendedProcessEndsAsItsLastRunEnds) {
  UnattendedFlag = 1;
  Send("Harrowg9 /B \"C:\\T\\a.hgs\" \"C:\\T\\b.hgs\"");
  EXPECT_FALSE(Pump());
  runner_.runs.resize(1);
  EXPECT_FALSE(Pump());
  EXPECT_TRUE(clock_.running);
  runner_.runs.clear();
  EXPECT_TRUE(Pump());
  EXPECT_FALSE(clock_.running);
  EXPECT_EQ(quitCode_, kExitDone);
}

TEST_F(MainFrameTest, FailedRunCancelsTheShutdownWhicheverRunAskedForIt) {
  Send("Harrowg9 /B /D \"C:\\T\\a.hgs\"");
  Send("Harrowg9 /B \"C:\\T\\b.hgs\"");
  EXPECT_EQ(ShutdownWhenDoneFlag, 1);
  EXPECT_EQ(UnattendedFlag, 1);
  EXPECT_EQ(PendingRunCount(), 2);
  Pump();
  RunFailureFlag = 1;  // the second run, which asked for no shutdown, failed
  runner_.runs.clear();
  Tick();
  EXPECT_FALSE(clock_.running);
  EXPECT_EQ(ShutdownWhenDoneFlag, 0);
  EXPECT_EQ(RunFailureFlag, 0);
  EXPECT_EQ(PowerRequests().find("shutdown"), std::string::npos);
  EXPECT_TRUE(Pump());
}

TEST_F(MainFrameTest, ShutdownFormRunsTheFirstScriptThenShutsDown) {
  Send("Harrowg9 /D \"C:\\T\\a.hgs\" \"C:\\T\\b.hgs\"");
  EXPECT_EQ(runner_.scripts, std::vector<std::string>{"C:\\T\\a.hgs"});
  Pump();
  Tick();
  EXPECT_TRUE(clock_.running);  // the run is still going
  runner_.runs.clear();
  Tick();
  EXPECT_NE(PowerRequests().find("shutdown"), std::string::npos);
  EXPECT_TRUE(Pump());
}

TEST_F(MainFrameTest, PlainFormsLogAndRunOrRestore) {
  EXPECT_EQ(Send("\"C:\\T\\a.hgs\" /S Bob"), 1);
  EXPECT_EQ(runner_.scripts, std::vector<std::string>{"C:\\T\\a.hgs"});
  EXPECT_EQ(PendingRunCount(), 0);  // interactive: not counted
  EXPECT_NE(LogText().find("Harrowgleam started by scheduler"), std::string::npos);

  const std::string archive = platform::ToWindowsPath(folder_ + "/set.HGZ");
  hgtest::WriteFile(folder_ + "/set.HGZ", "PK");
  EXPECT_EQ(Send("\"" + archive + "\""), 0);
  EXPECT_FALSE(Pump());
  EXPECT_EQ(frame_.TreeView().LastRestoreArchive(), archive);
  EXPECT_FALSE(clock_.running);
}

// A process started on an archive shows the restore wizard and nothing else: once the wizard is
// closed it ends by its exit timer, instead of staying without a window.
TEST_F(MainFrameTest, AnUnattendedStartOnAnArchiveEndsAfterItsWizard) {
  UnattendedFlag = 1;
  const std::string archive = platform::ToWindowsPath(folder_ + "/set.hgz");
  hgtest::WriteFile(folder_ + "/set.hgz", "PK");
  EXPECT_EQ(Send(archive), 0);
  EXPECT_TRUE(Pump());
  EXPECT_EQ(frame_.TreeView().LastRestoreArchive(), archive);
  EXPECT_EQ(quitCode_, kExitDone);
}

// Without a display nobody could go through the restore wizard: one line, and an unattended
// process ends by its exit timer with the status of a text that cannot be carried out.
TEST_F(MainFrameTest, AnArchiveWithoutADisplayIsNotRestored) {
  frame_.SetHasDisplay(false);
  UnattendedFlag = 1;
  const std::string archive = platform::ToWindowsPath(folder_ + "/set.hgz");
  hgtest::WriteFile(folder_ + "/set.hgz", "PK");
  Send(archive);
  EXPECT_EQ(frame_.TreeView().LastRestoreArchive(), "");
  EXPECT_NE(LogText().find("Restoring from " + folder_ + "/set.hgz needs a display; nothing is restored"),
            std::string::npos);
  // Nothing else is going: the exit check ends it at once.
  EXPECT_TRUE(Pump());
  EXPECT_EQ(quitCode_, kExitBadCommandLine);
}

TEST_F(MainFrameTest, EmptyRecordShowsTheWindowAndEndsUnattendedMode) {
  UnattendedFlag = 1;
  EXPECT_EQ(frame_.WindowProc(platform::WM_COPYDATA, 0, 0), 1);
  EXPECT_EQ(UnattendedFlag, 0);
  EXPECT_TRUE(frame_.Window().IsVisible());
  Send("\"C:\\T\\a.txt\"");
  EXPECT_FALSE(Pump());
  EXPECT_FALSE(clock_.running);  // no longer ended by the exit timer
}

TEST_F(MainFrameTest, QuitClosesAndRefusedTextIsLogged) {
  UnattendedFlag = 1;
  Send("Harrowg9 /B \"C:\\T\\a.hgs");
  EXPECT_TRUE(runner_.scripts.empty());
  EXPECT_NE(LogText().find("Command text refused"), std::string::npos);
  Send("/Quit");
  EXPECT_TRUE(Pump());
  EXPECT_FALSE(platform::IsWindow(frame_.GetSafeHwnd()));
}

// The viewer library's dialogs are owned by the frame while it lives; closing lets go of the
// window and of the printer the print set-up chose.
TEST_F(MainFrameTest, TheFrameOwnsTheViewerDialogsAndClosingFreesThePrinterChoice) {
  const ViewerSettingsAllocation block = AllocateViewerSettingsBlock();
  ASSERT_NE(block.block, nullptr);
  PreviewHost().settings = block.block;
  block.block->PrinterDevMode = platform::GlobalAlloc(platform::GHND, 64);
  block.block->PrinterDevNames = platform::GlobalAlloc(platform::GHND, 16);
  const platform::HGLOBAL devMode = block.block->PrinterDevMode;
  const platform::HGLOBAL devNames = block.block->PrinterDevNames;

  CMainFrame frame(runner_, clock_);
  ASSERT_TRUE(frame.Create(CreateHeadlessFrameWindow));
  EXPECT_EQ(block.block->OwnerWindow, frame.GetSafeHwnd());
  SendTo(frame, "/Quit");
  EXPECT_TRUE(Pump());
  EXPECT_EQ(block.block->OwnerWindow, 0);
  EXPECT_EQ(block.block->PrinterDevMode, nullptr);
  EXPECT_EQ(block.block->PrinterDevNames, nullptr);
  EXPECT_EQ(platform::GlobalFlags(devMode), platform::GMEM_INVALID_HANDLE);
  EXPECT_EQ(platform::GlobalFlags(devNames), platform::GMEM_INVALID_HANDLE);
  PreviewHost().settings = nullptr;
  platform::GlobalFree(block.handle);
}

// Whoever started an unattended process learns from its status whether what the command text
// asked for was done: 1 when a run did not start, else the worst status the runs noted as they
// ended. The run-failure flag only cancels a shutdown.
TEST_F(MainFrameTest, UnattendedProcessEndsWithTheStatusOfItsRuns) {
  const struct {
    const char* text;
    int runnerAnswer;
    std::vector<int> runStatuses;
    bool failureFlag;
    int exitStatus;
    const char* logged;
  } cases[] = {
      {"Harrowg9 /B \"C:\\T\\a.hgs\"", 1, {kExitDone}, false, kExitDone, nullptr},
      {"Harrowg9 /B \"C:\\T\\a.hgs\"", 0, {}, false, kExitFailed, nullptr},
      {"Harrowg9 /B \"C:\\T\\a.hgs\"", 1, {kExitRunFailed}, true, kExitRunFailed, nullptr},
      {"Harrowg9 /B \"C:\\T\\a.hgs\"", 1, {kExitDone}, true, kExitDone, nullptr},
      {"Harrowg9 /B \"C:\\T\\a.hgs\" \"C:\\T\\b.hgs\"", 1, {kExitIncomplete, kExitDone}, false, kExitIncomplete, nullptr},
      {"Harrowg9 /B \"C:\\T\\a.hgs\" \"C:\\T\\b.hgs\"", 1, {kExitRunFailed, kExitIncomplete}, true, kExitRunFailed, nullptr},
      {"\"C:\\T\\a.hgs\"", 0, {}, false, kExitFailed, "Harrowgleam started by scheduler"},
      {"Harrowg9 /D \"C:\\T\\a.hgs", 1, {}, false, kExitBadCommandLine, "Command text refused"},
      {"Harrowg9 /B Daily.hgs", 1, {}, false, kExitFailed, "Nothing to back up: no quoted task script follows /B"},
      {"Harrowg9 /B", 1, {}, false, kExitFailed, "Batch backup: no task is ticked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    UnattendedFlag = 1;
    RunFailureFlag = 0;
    ResetRunExitStatus();
    runner_.result = c.runnerAnswer;
    CMainFrame frame(runner_, clock_);
    ASSERT_TRUE(frame.Create(CreateHeadlessFrameWindow));
    SendTo(frame, c.text);
    quitCode_ = -1;
    // Without a run going the process ends as its timer starts; else as the last run ends.
    if (!Pump()) {
      for (const int status : c.runStatuses) NoteRunExitStatus(status);
      RunFailureFlag = c.failureFlag ? 1 : 0;
      runner_.runs.clear();
      EXPECT_TRUE(Pump());
    }
    EXPECT_EQ(quitCode_, c.exitStatus);
    if (c.logged) {
      EXPECT_NE(LogText().find(c.logged), std::string::npos);
    }
  }
  ResetRunExitStatus();
}

// A second instance's request that does not start is answered to it; the running instance's
// own status stays that of its own runs.
TEST_F(MainFrameTest, AForwardedRunThatDoesNotStartAnswersTheAskerOnly) {
  UnattendedFlag = 1;
  ResetRunExitStatus();
  runner_.result = 0;
  const std::string text = "Harrowg9 /B \"C:\\T\\a.hgs\"";
  platform::COPYDATASTRUCT record;
  record.dwData = kForwardedCommandData;
  record.cbData = static_cast<platform::DWORD>(text.size() + 1);
  record.lpData = text.c_str();
  EXPECT_EQ(frame_.WindowProc(platform::WM_COPYDATA, 0, reinterpret_cast<platform::LPARAM>(&record)),
            kForwardedRunNotStarted);
  runner_.result = 1;
  EXPECT_EQ(frame_.WindowProc(platform::WM_COPYDATA, 0, reinterpret_cast<platform::LPARAM>(&record)), 1);
  Pump();
  runner_.runs.clear();
  NoteRunExitStatus(kExitDone);
  frame_.WindowProc(platform::WM_TIMER, kExitTimerId, 0);
  quitCode_ = -1;
  EXPECT_TRUE(Pump());
  EXPECT_EQ(quitCode_, kExitDone);
}

// SIGTERM: the runs are cut as their Cancel buttons would cut them, no shutdown follows, and the
// process ends as soon as no run is left, with what its runs noted.
TEST_F(MainFrameTest, TerminationEndsTheProcessAsAFailedRunOnceTheRunsAreOver) {
  UnattendedFlag = 1;
  ShutdownWhenDoneFlag = 1;
  ResetRunExitStatus();
  activeRuns_ = 1;
  frame_.EndOnTermination();
  EXPECT_EQ(ShutdownWhenDoneFlag, 0);
  frame_.WindowProc(platform::WM_TIMER, kExitTimerId, 0);
  quitCode_ = -1;
  Pump();
  EXPECT_EQ(quitCode_, -1) << "a run is still going";
  NoteRunExitStatus(kExitRunFailed);
  activeRuns_ = 0;
  frame_.WindowProc(platform::WM_TIMER, kExitTimerId, 0);
  EXPECT_TRUE(Pump());
  EXPECT_EQ(quitCode_, kExitRunFailed);
  EXPECT_NE(LogText().find("Harrowgleam is told to end; the runs going are cancelled"), std::string::npos);
}

}  // namespace harrowg9
