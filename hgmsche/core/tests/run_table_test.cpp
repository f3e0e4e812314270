// The runner's scenarios with a fake launcher and an injected clock: how tasks start one after
// the other, how their ends are read, which scripts start for whom, prompts, scripts removed after
// their run, and schedules changed while runs are going on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "hgmsche/core/run_status_text.h"
#include "hgmsche/core/run_table.h"
#include "hgmsche/core/scheduler_folders.h"
#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_messages.h"
#include "hgmsche/core/scheduler_state.h"
#include "hgtest/test_root.h"
#include "platform/base/display_path.h"
#include "platform/base/last_error.h"
#include "platform/base/locale.h"
#include "platform/base/path_map.h"
#include "platform/kernel/window_target.h"
#include "platform/process/user_info.h"

namespace hgmsche {
namespace {

// Drives a RunTable over a CSvDoc, with the launcher, the prompt window and the clock replaced.
// For a task it starts, the table calls FakeLauncher, which records the call and returns a
// FakeProcess sharing its FakeState with that record; a test ends the task by setting exitCode
// there and reads how often it was asked to close. One call of RunDueScripts is one pass of the
// scheduler, and tests move now_ between passes by hand. They add their scripts first, then call
// Init, then make passes; RemoveFinishedScripts is a step of its own after a pass.
struct FakeState {
  // The Windows code for a process that has not ended, so a new fake runs until a test sets
  // another value.
  platform::DWORD exitCode = platform::STILL_ACTIVE;
  // 0 unless a signal ended the process; the signal case sets 9 together with exit code 137, which
  // is 128 + 9.
  int signal = 0;
  int closeRequests = 0;
};

class FakeProcess : public TaskProcess {
 public:
  explicit FakeProcess(std::shared_ptr<FakeState> state) : state_(std::move(state)) {}
  platform::DWORD ExitCode() override { return state_->exitCode; }
  int TerminationSignal() override { return state_->signal; }
  // Only counts. The fake goes on running until exitCode is set, like a task that is slow to obey.
  void Close() override { ++state_->closeRequests; }

 private:
  // Shared with the launcher's record, so a test can still read the state after the table has let
  // go of the process.
  std::shared_ptr<FakeState> state_;
};

struct Started {
  std::string program, parameters, folder, runAs;
  std::shared_ptr<FakeState> state;
};

class FakeLauncher : public TaskLauncher {
 public:
  // Each start succeeds, so failures in the table tests come from exit codes or from checks the
  // table makes before it calls the launcher.
  std::unique_ptr<TaskProcess> Start(const std::string& program, const std::string& parameters,
                                     const std::string& folder, const std::string& runAsUser,
                                     platform::DWORD& error) override {
    error = 0;
    started.push_back({program, parameters, folder, runAsUser, std::make_shared<FakeState>()});
    // The process gets the shared state and not the address of the record, which moves when the
    // vector grows.
    return std::make_unique<FakeProcess>(started.back().state);
  }
  // In order of starting, across all scripts. It lives as long as the fixture, so a test that
  // loops over cases has to clear it.
  std::vector<Started> started;
};

// The frame's side of the prompts.
class Prompts : public platform::MessageTarget {
 public:
  // For both answers 1 lets the run go on and 0 holds it back.
  platform::LRESULT startAnswer = 1;
  platform::LRESULT reminderAnswer = 1;
  // Called inside the prompt's message, before the answer is given, so a test can change the
  // schedule while a pass is waiting.
  std::function<void()> whileAsking;
  std::vector<std::string> asked;

 protected:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM) override {
    if (message != WM_SCHED_START_PROMPT && message != WM_SCHED_REMINDER_PROMPT) return 0;
    // The text comes as a C string pointer in wParam. It is copied before whileAsking runs, since
    // that may remove the script being asked about.
    asked.emplace_back(reinterpret_cast<const char*>(wParam));
    if (whileAsking) whileAsking();
    return message == WM_SCHED_START_PROMPT ? startAnswer : reminderAnswer;
  }
};

class RunTableTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    platform::SetUserLocaleProfile(platform::LocaleProfile::EnglishUnitedStates());
    SchedulerState& state = TheSchedulerState();
    // The state is shared by the tests of this process; without a reset, one that sets systemMode
    // would change how the next one runs.
    state = SchedulerState{};
    platform::GetUserName(me_);
    state.userName = me_;
    InitSchedulerLog();
    folder_ = hgtest::MakeTempDir("tasks");
    // The lambda reads now_ at each call, so moving now_ is enough to move the table's clock.
    table_ = std::make_unique<RunTable>(document_, prompts_.Handle(), launcher_, [this] { return now_; });
  }

  // A task-script file of this test's user.
  std::string TaskFile(const std::string& name) {
    // Written under the POSIX path but returned in the Windows form that scripts store. The file
    // has to exist for the system scheduler's check of files before a start.
    hgtest::WriteFile(folder_ + "/" + name, "[Task]\r\n");
    return platform::ToWindowsPath(folder_ + "/" + name);
  }

  // A daily script due at now_, with one task per entry: {wait, cancel}.
  CSvScript& AddScript(const std::string& name, std::vector<std::pair<int, int>> tasks, int type = kDaily,
                       const std::string& owner = "") {
    auto script = std::make_unique<CSvScript>();
    script->description = TaskFile(name);
    script->creator = MakeOwnerKey(owner.empty() ? me_ : owner);
    script->type = type;
    // Field 1 of a daily script is its interval in days: every single day.
    script->SetData(1, 1);
    // Midnight of the day now_ starts on, ten hours before it, so the script is already due at the
    // first pass.
    script->startTime = script->startDate = MakeLocalTime(2024, 11, 23);
    for (const auto& [wait, cancel] : tasks) {
      auto task = std::make_unique<CSvTask>();
      task->parameters = "\"" + script->description + "\"";
      task->wait = wait;
      task->cancel = cancel;
      script->InsertTask(std::move(task), -1);
    }
    // The document takes over the object itself, not a copy, so the reference stays good after the
    // move until the script is removed.
    CSvScript& added = *script;
    document_.InsertScript(std::move(script), -1);
    return added;
  }

  std::string Log() { return hgtest::ReadFile(platform::ToPosixPath(SchedulerLogPath())); }
  // Both indexes count from 0, and the script must have a run: the result of RunOf is used
  // unchecked.
  const std::string& StatusOf(int script, int task) {
    return table_->RunOf(script)->tasks[static_cast<std::size_t>(task)].status;
  }

  std::string me_;
  std::string folder_;
  ScheduleTime now_ = MakeLocalTime(2024, 11, 23, 10, 0);
  CSvDoc document_;
  Prompts prompts_;
  FakeLauncher launcher_;
  // Declared last so that it is destroyed first, while the document, prompts and launcher it was
  // built with still exist.
  std::unique_ptr<RunTable> table_;
};

// The task list's cells, by row and column.
class TaskCells : public ScheduleViews {
 public:
  // A later text replaces an earlier one, so a test sees what each cell showed last.
  void SetTaskCell(int row, int column, const std::string& text) override { cells[{row, column}] = text; }
  std::map<std::pair<int, int>, std::string> cells;
};

TEST_F(RunTableTest, TasksWithoutWaitStartTogetherAndTheRunCompletesAtTheNextPass) {
  TaskCells list;
  document_.SetViews(&list);
  const CSvScript& script = AddScript("two.hgs", {{0, 0}, {0, 0}});
  document_.SelectScript(0);
  table_->Init();
  EXPECT_EQ(table_->RunDueScripts(), 1);
  // Row 1 is the second task; its status is in column 2 and the time it was started in column 3.
  EXPECT_EQ(list.cells[std::pair(1, 0)], "0");
  EXPECT_EQ(list.cells[std::pair(1, 2)], "Launched (0)");
  EXPECT_EQ(list.cells[std::pair(1, 3)], FormatDateTime(now_));
  // Month first, from the United States profile chosen in SetUp.
  EXPECT_EQ(FormatDateTime(now_).substr(0, 10), "11/23/2024");
  ASSERT_EQ(launcher_.started.size(), 2u);
  EXPECT_EQ(launcher_.started[0].program, GetMainProgramPath());
  EXPECT_EQ(launcher_.started[0].parameters, "\"" + script.description + "\"");
  EXPECT_EQ(launcher_.started[0].runAs, "");
  // Set as soon as the tasks start, not when they end; a run that fails later has the old value
  // put back.
  EXPECT_EQ(script.lastRun, now_);
  EXPECT_TRUE(table_->RunOf(0)->pending);
  EXPECT_EQ(StatusOf(0, 0), "Launched (0)");

  now_ += 5;
  EXPECT_EQ(table_->RunDueScripts(), 1);
  // Both processes are still active, but nobody waits for them, so the pass after the start closes
  // the run.
  EXPECT_FALSE(table_->RunOf(0)->pending);
  EXPECT_FALSE(table_->RunOf(0)->finished);
  EXPECT_EQ(launcher_.started.size(), 2u);
  // The log names the script as people read paths.
  EXPECT_NE(Log().find("User Scheduler - Backup " + me_ + " " + platform::ToDisplayPath(script.description)),
            std::string::npos)
      << Log();
}

// Task 0 waits; how it ends decides whether task 1 starts.
TEST_F(RunTableTest, AnAwaitedTasksEndDecidesTheNext) {
  struct Case {
    const char* name;
    int cancel;
    platform::DWORD exitCode;
    int signal;
    bool nextStarts;
    const char* status;
  };
  // Cancel counts only after a bad end: exit 0 goes on in spite of it, while exit 2 goes on
  // without it and stops the chain with it. An end by signal is told apart through
  // TerminationSignal, and its status still shows the exit code, 137.
  const Case cases[] = {
      {"exit 0", 1, 0, 0, true, "Completed (0)"},
      {"exit 2 without Cancel", 0, 2, 0, true, "Failed - Harrowgleam could not start (2)"},
      {"exit 2 with Cancel", 1, 2, 0, false, "Failed - Harrowgleam could not start (2)"},
      {"incomplete", 1, 3, 0, false, "Failed - Backup incomplete (3)"},
      {"failed", 1, 4, 0, false, "Failed - Backup failed (4)"},
      {"a signal", 1, 137, 9, false, "Failed - Ended by signal 9 (137)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    document_.OnNewDocument();
    launcher_.started.clear();
    AddScript("chain.hgs", {{1, c.cancel}, {0, 0}});
    table_->Init();
    EXPECT_EQ(table_->RunDueScripts(), 1);
    ASSERT_EQ(launcher_.started.size(), 1u);
    EXPECT_EQ(StatusOf(0, 0), "Running");
    EXPECT_EQ(StatusOf(0, 1), "Waiting");
    // While task 0 runs, another pass must neither start task 1 nor start task 0 again.
    EXPECT_EQ(table_->RunDueScripts(), 1);
    EXPECT_EQ(launcher_.started.size(), 1u);

    launcher_.started[0].state->exitCode = c.exitCode;
    launcher_.started[0].state->signal = c.signal;
    // The result is not the number of starts, as sixty of them also give 1 further down; here 0
    // tells that Cancel ended the chain.
    EXPECT_EQ(table_->RunDueScripts(), c.nextStarts ? 1 : 0);
    EXPECT_EQ(launcher_.started.size(), c.nextStarts ? 2u : 1u);
    EXPECT_EQ(StatusOf(0, 0), c.status);
    // The mark tells how the task itself ended, so it is '1' after a failure even when the chain
    // goes on.
    EXPECT_EQ(table_->RunOf(0)->tasks[0].statusMark, c.exitCode == 0 ? '0' : '1');
    EXPECT_EQ(table_->RunOf(0)->finished, !c.nextStarts);
  }
}

TEST_F(RunTableTest, ARunTimeLimitAsksTasksToCloseAndTheRunWaitsForAnAwaitedOnesEnd) {
  CSvScript& script = AddScript("limit.hgs", {{1, 0}, {0, 0}});
  script.GetTask(0)->endTask = 1;
  script.GetTask(1)->endTask = 1;
  table_->Init();
  table_->RunDueScripts();
  ASSERT_EQ(launcher_.started.size(), 1u);
  EXPECT_EQ(launcher_.started[0].state->closeRequests, 0);

  // The test sets endTask and no duration, so five seconds are already past the limit.
  now_ += 5;
  table_->RunDueScripts();
  EXPECT_EQ(launcher_.started[0].state->closeRequests, 1);
  EXPECT_EQ(StatusOf(0, 0), "Terminated because maximum run time elapsed");
  // The request is sent once, not at each pass, and the awaited task still holds back the next one
  // because its process has not ended.
  table_->RunDueScripts();
  EXPECT_EQ(launcher_.started[0].state->closeRequests, 1);
  EXPECT_EQ(launcher_.started.size(), 1u);

  // Only the process's own end lets the chain go on; the status text about the run time does not.
  launcher_.started[0].state->exitCode = 0;
  table_->RunDueScripts();
  EXPECT_EQ(launcher_.started.size(), 2u);
  // A task nobody waits for is limited too.
  table_->RunDueScripts();
  // The clock has not moved since this task started: with no duration set, the first pass after
  // the start already asks it to close.
  EXPECT_EQ(launcher_.started[1].state->closeRequests, 1);
}

TEST_F(RunTableTest, AnotherUsersScriptRunsOnlyInTheSystemScheduler) {
  // The scheduler now runs under another name than the test user, which makes the test user's
  // script someone else's.
  TheSchedulerState().userName = "scheduler";
  const CSvScript& script = AddScript("bob.hgs", {{0, 0}}, kDaily, me_);
  table_->Init();
  EXPECT_EQ(table_->RunDueScripts(), 1);
  // The script counts as run, with a log line and a new lastRun, but no process is started.
  EXPECT_TRUE(launcher_.started.empty());
  EXPECT_EQ(script.lastRun, now_);
  EXPECT_NE(Log().find("Backup " + me_ + " " + platform::ToDisplayPath(script.description)), std::string::npos);

  document_.OnNewDocument();
  TheSchedulerState().systemMode = true;
  const CSvScript& system = AddScript("bob2.hgs", {{0, 0}}, kDaily, me_);
  table_->Init();
  table_->RunDueScripts();
  ASSERT_EQ(launcher_.started.size(), 1u);
  // In system mode /S and the owner's name follow the quoted path, and the launcher is told to run
  // the program as that owner.
  EXPECT_EQ(launcher_.started[0].parameters, "\"" + system.description + "\" /S" + me_);
  EXPECT_EQ(launcher_.started[0].runAs, me_);
}

TEST_F(RunTableTest, TheSystemSchedulerChecksTheFilesBeforeEachStart) {
  TheSchedulerState().systemMode = true;
  TheSchedulerState().userName = "scheduler";
  CSvScript& script = AddScript("gone.hgs", {{0, 1}}, kDaily, me_);
  // Only the task's parameters name a file that is not there; the script's description still names
  // a real one. So the check has to cover the files the tasks would open.
  script.GetTask(0)->parameters = "\"" + platform::ToWindowsPath(folder_ + "/missing.hgs") + "\"";
  table_->Init();
  EXPECT_EQ(table_->RunDueScripts(), 0);
  EXPECT_TRUE(launcher_.started.empty());
  EXPECT_EQ(StatusOf(0, 0), "Failed - Access is denied (5)");
  EXPECT_NE(Log().find("refused: its task-script files are not " + me_ + "'s"), std::string::npos);
}

// Every failed run, awaited or not, is logged for the scheduler and for its owner, and the script
// keeps the LastRun it had (a run that was only incomplete did run); the table still keeps it from
// running again before its next due time.
TEST_F(RunTableTest, AFailedRunIsLoggedForItsOwnerAndNotMarkedAsRun) {
  TheSchedulerState().systemMode = true;
  TheSchedulerState().userName = "scheduler";
  // A day before now_, so the script is due and a LastRun that was put back can be told from a new
  // one.
  const ScheduleTime before = MakeLocalTime(2024, 11, 22, 10, 0);
  const struct {
    const char* name;
    bool fileGone;
    platform::DWORD exitCode;
    const char* logged;  // null: no failure logged
    bool markedAsRun;
  } cases[] = {
      {"ended well", false, 0, nullptr, true},
      {"failed", false, 4, " failed: Failed - Backup failed (4)", false},
      {"incomplete", false, 3, " failed: Failed - Backup incomplete (3)", true},
      {"refused", true, 0, " refused: its task-script files are not ", false},
  };
  // Read anew at each use. The owner's log may not exist yet when the first case checks that
  // nothing was written to it.
  const auto userLog = [&] {
    const std::string path = UserLogPath(me_);
    return std::filesystem::exists(path) ? hgtest::ReadFile(path) : std::string();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    document_.OnNewDocument();
    launcher_.started.clear();
    // The logs are not emptied between cases, so each needs its own name, such as "fails-4.hgs"
    // and "fails-0-gone.hgs", or a search could find an earlier case's line.
    const std::string name = std::string("fails-") + std::to_string(c.exitCode) + (c.fileGone ? "-gone" : "") + ".hgs";
    CSvScript& script = AddScript(name, {{0, 0}}, kDaily, me_);
    script.lastRun = before;
    if (c.fileGone) std::filesystem::remove(platform::ToPosixPath(script.description));
    table_->Init();
    table_->RunDueScripts();
    EXPECT_EQ(launcher_.started.size(), c.fileGone ? 0u : 1u);
    if (!c.fileGone) {
      EXPECT_EQ(script.lastRun, now_);
      launcher_.started[0].state->exitCode = c.exitCode;
    }
    now_ += 5;
    table_->RunDueScripts();
    // The run started five seconds before the present now_, hence now_ - 5.
    EXPECT_EQ(script.lastRun, c.markedAsRun ? now_ - 5 : before);
    const std::string backup = "Backup " + me_ + " " + platform::ToDisplayPath(script.description);
    if (c.logged) {
      EXPECT_NE(Log().find(backup + c.logged), std::string::npos) << Log();
      EXPECT_NE(userLog().find(backup + c.logged), std::string::npos) << userLog();
    } else {
      EXPECT_EQ(Log().find(backup + " failed"), std::string::npos) << Log();
      EXPECT_EQ(userLog().find(backup), std::string::npos) << userLog();
    }
    // The schedule file has to agree with the script in memory, or a scheduler that loads it later
    // would go by another LastRun.
    const std::string saved = hgtest::ReadFile(platform::ToPosixPath(GetScheduleFilePath()));
    EXPECT_NE(saved.find("LastRun=" + FormatFileTime(script.lastRun)), std::string::npos);

    // A resume in between: still not due again today.
    table_->Init();
    now_ += 5;
    table_->RunDueScripts();
    EXPECT_EQ(launcher_.started.size(), c.fileGone ? 0u : 1u);
    now_ += 86400;
  }
}

TEST_F(RunTableTest, PromptsDecideAndACancelledStartIsNotAskedAgainToday) {
  CSvScript& script = AddScript("asked.hgs", {{0, 0}});
  script.prompt = 1;
  prompts_.startAnswer = 0;
  table_->Init();
  table_->RunDueScripts();
  EXPECT_TRUE(launcher_.started.empty());
  ASSERT_EQ(prompts_.asked.size(), 1u);
  EXPECT_EQ(prompts_.asked[0], me_ + platform::ToDisplayPath(script.description));
  // Remembers when the user said no; an hour later the script is still not run, but no second
  // question comes.
  EXPECT_EQ(script.promptCheck, now_);
  EXPECT_NE(Log().find("Cancel Backup " + me_ + platform::ToDisplayPath(script.description) + " by User"),
            std::string::npos);
  now_ += 3600;
  table_->RunDueScripts();
  EXPECT_EQ(prompts_.asked.size(), 1u);

  // The reminder names the script without its trailing "1" and can hold the run back.
  document_.OnNewDocument();
  CSvScript& reminder = AddScript("remind.hgs", {{0, 0}});
  reminder.description += "1";
  reminder.notify = 1;
  prompts_.reminderAnswer = 0;
  table_->Init();
  table_->RunDueScripts();
  EXPECT_EQ(prompts_.asked.back(),
            me_ + platform::ToDisplayPath(reminder.description.substr(0, reminder.description.size() - 1)));
  EXPECT_TRUE(launcher_.started.empty());
  prompts_.reminderAnswer = 1;
  // Takes back the mark of the earlier question, so the script can be asked about again without
  // moving the clock to another day.
  reminder.check = NeverTime();
  table_->RunDueScripts();
  EXPECT_EQ(launcher_.started.size(), 1u);
}

TEST_F(RunTableTest, AOnceScriptWithDeleteLeavesTheScheduleAndTheFile) {
  CSvScript& once = AddScript("once.hgs", {{0, 0}}, kOnce);
  // The flag sits on the task, but it is the whole once script that leaves the schedule.
  once.GetTask(0)->deleteAfterRun = 1;
  const CSvScript& kept = AddScript("kept.hgs", {{1, 0}, {0, 0}});
  table_->Init();
  table_->RunDueScripts();
  // The first pass only starts the tasks. The once script's run is still pending, so nothing may
  // be removed yet.
  table_->RemoveFinishedScripts();
  EXPECT_EQ(document_.ScriptCount(), 2);
  table_->RunDueScripts();
  table_->RemoveFinishedScripts();
  ASSERT_EQ(document_.ScriptCount(), 1);
  // The remaining script moves from index 1 to 0, and its run has to move with it; a run left
  // under the old index would lose the awaited task.
  EXPECT_EQ(document_.GetScript(0), &kept);
  const std::string file = hgtest::ReadFile(platform::ToPosixPath(GetScheduleFilePath()));
  EXPECT_EQ(file.find("once.hgs"), std::string::npos);
  EXPECT_NE(file.find("kept.hgs"), std::string::npos);
  // The task the other script waits for is still watched: its end starts the next one.
  EXPECT_EQ(table_->RunOf(0)->script, &kept);
  EXPECT_EQ(table_->RunOf(0)->currentTask, 0);
  // Entry 1 is the first task of the script that stays; entry 0 belonged to the removed one.
  launcher_.started[1].state->exitCode = 0;
  table_->RunDueScripts();
  ASSERT_EQ(launcher_.started.size(), 3u);
  EXPECT_EQ(launcher_.started[2].parameters, "\"" + kept.description + "\"");
}

TEST_F(RunTableTest, AScriptWhoseKeyDoesNotFitARequestStays) {
  CSvScript& once = AddScript("long.hgs", {{0, 0}}, kOnce);
  once.GetTask(0)->deleteAfterRun = 1;
  // Lengthened only after AddScript has made the file, since a file name this long would commonly
  // be refused. The task's parameters keep the short path, so the run itself is not affected.
  once.description += std::string(300, 'x');
  table_->Init();
  table_->RunDueScripts();
  table_->RunDueScripts();
  table_->RemoveFinishedScripts();
  EXPECT_EQ(document_.ScriptCount(), 1);
  EXPECT_NE(Log().find("stays: its name or owner is longer than 255 characters"), std::string::npos);
}

TEST_F(RunTableTest, SixtyScriptsStartInOnePass) {
  for (int n = 0; n < 60; ++n) AddScript("s" + std::to_string(n) + ".hgs", {{0, 0}});
  table_->Init();
  EXPECT_EQ(table_->RunDueScripts(), 1);
  EXPECT_EQ(launcher_.started.size(), 60u);
  EXPECT_EQ(launcher_.started[59].parameters, "\"" + document_.GetScript(59)->description + "\"");
}

// The system scheduler starts one user's due runs a few at a time: the others stay due, are told
// once in the log, and start as earlier runs end, each once.
TEST_F(RunTableTest, TheSystemSchedulerStartsAUsersDueRunsAFewAtATime) {
  TheSchedulerState().systemMode = true;
  TheSchedulerState().userName = "scheduler";
  constexpr std::size_t kAtOnce = kRunsPerUserAtOnce;
  // Odd scripts wait for their task and even ones do not, so the limit is tested for both kinds of
  // run.
  for (int n = 0; n < 10; ++n) AddScript("s" + std::to_string(n) + ".hgs", {{n % 2, 0}}, kDaily, me_);
  table_->Init();
  EXPECT_EQ(table_->RunDueScripts(), 1);
  EXPECT_EQ(launcher_.started.size(), kAtOnce);
  // Runs without wait are no longer pending at this pass, yet they must keep their place while
  // their process lives, or more scripts would start here.
  table_->RunDueScripts();
  EXPECT_EQ(launcher_.started.size(), kAtOnce);
  const std::string waits = " waits: " + std::to_string(kAtOnce) + " runs of " + me_ + " are going on";
  std::size_t told = 0;
  for (std::size_t at = Log().find(waits); at != std::string::npos; at = Log().find(waits, at + 1)) ++told;
  // Two passes have found the same scripts waiting, but each is told only once.
  EXPECT_EQ(told, 10 - kAtOnce);

  launcher_.started[0].state->exitCode = 0;
  // A failed run frees its place just as a good one does: two ends, two new starts.
  launcher_.started[1].state->exitCode = 4;
  table_->RunDueScripts();
  EXPECT_EQ(launcher_.started.size(), kAtOnce + 2);
  for (Started& start : launcher_.started) start.state->exitCode = 0;
  table_->RunDueScripts();
  table_->RunDueScripts();
  // The number of starts alone would also fit one script started twice and another left out; ten
  // different parameters rule that out.
  std::set<std::string> scripts;
  for (const Started& start : launcher_.started) scripts.insert(start.parameters);
  EXPECT_EQ(launcher_.started.size(), 10u);
  EXPECT_EQ(scripts.size(), 10u);
}

// A request from the main program pauses and resumes the scheduler, which initialises the table.
TEST_F(RunTableTest, AResumeKeepsAChainThatIsGoingOn) {
  AddScript("chain.hgs", {{1, 0}, {0, 0}});
  table_->Init();
  table_->RunDueScripts();
  // Comes while task 0 is running. If it built the run anew, the process would no longer be
  // watched and its end would not start task 1.
  table_->Init();
  EXPECT_EQ(table_->RunOf(0)->currentTask, 0);
  launcher_.started[0].state->exitCode = 0;
  table_->RunDueScripts();
  EXPECT_EQ(launcher_.started.size(), 2u);
}

TEST_F(RunTableTest, APassStopsWhenARequestRemovedTheScriptWhileItsPromptWaited) {
  CSvScript& asked = AddScript("asked.hgs", {{0, 0}});
  asked.prompt = 1;
  AddScript("other.hgs", {{0, 0}});
  prompts_.whileAsking = [&] {
    // Takes out the very script the pass is asking about. The prompt's answer is still 1, but the
    // pass must not start that script or go on through a list that has changed.
    document_.RemoveScript(0);
    table_->Init();
  };
  EXPECT_EQ(table_->RunDueScripts(), 1);
  EXPECT_TRUE(launcher_.started.empty());
  prompts_.whileAsking = nullptr;
  // A new pass works on the list as it now stands, where the other script has moved up to index 0.
  table_->RunDueScripts();
  ASSERT_EQ(launcher_.started.size(), 1u);
  EXPECT_NE(launcher_.started[0].parameters.find("other.hgs"), std::string::npos);
}

// Calls StartProcess itself, not the fake. A refused start returns no process and gives the reason
// in error; 1000 characters of parameters and a folder of 1001 are both past what it takes.
TEST(TaskProcesses, OverlongCommandLinesAndRootAreRefused) {
  platform::DWORD error = 0;
  EXPECT_FALSE(StartProcess(GetMainProgramPath(), std::string(1000, 'p'), "", "", error));
  EXPECT_EQ(error, platform::ERROR_FILENAME_EXCED_RANGE);
  EXPECT_FALSE(StartProcess(GetMainProgramPath(), "x", std::string(1001, 'f'), "", error));
  EXPECT_EQ(error, platform::ERROR_FILENAME_EXCED_RANGE);
  // Naming root is refused in the same way as a user who does not exist, so a script's owner
  // cannot be used to start a task as root.
  EXPECT_FALSE(StartProcess(GetMainProgramPath(), "x", "", "root", error));
  EXPECT_EQ(error, platform::ERROR_ACCESS_DENIED);
  EXPECT_FALSE(StartProcess(GetMainProgramPath(), "x", "", "no-such-user-hg9", error));
  EXPECT_EQ(error, platform::ERROR_ACCESS_DENIED);
}

}  // namespace
}  // namespace hgmsche
