// The schedule entries of a task and its backup reminder, kept with the real user scheduler:
// started when it is not running, then added, edited, renewed, deleted and cleared.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "harrowg9/core/headless_process.h"
#include "harrowg9/core/core_settings.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/scheduling/schedule_registration.h"
#include "harrowg9/scheduling/scheduler_request_sender.h"
#include "harrowg9/scheduling/tests/scheduler_test_support.h"
#include "harrowg9/tasks/schedule_times.h"
#include "harrowg9/tasks/task_schedule.h"
#include "harrowg9/tasks/task_script_writer.h"
#include "harrowg9/tasks/tests/task_fixture.h"
#include "platform/base/display_path.h"
#include "platform/process/user_info.h"

namespace harrowg9 {
namespace {

constexpr std::uint16_t kStartDate = 23 | 11 << 5 | (2035 - 1980) << 9;
constexpr std::uint16_t kStartTime = 30 << 5 | 9 << 11;
constexpr std::uint16_t kLongAgo = 20 | 11 << 5 | (2024 - 1980) << 9;

class ScheduleRegistrationTest : public TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    ProgramFolder = platform::ToWindowsPath(std::filesystem::path(hgtest::BinPath("hgmSche")).parent_path().string());
    ProgramFileName = "Harrowg9";
    std::string user;
    platform::GetUserName(user);
    AssignUserName(user);
    // The scheduler keeps its log in the log folder the program's settings name.
    logFolder_ = Path("Log");
    WriteSettingText(settings::kLogFolderPath, logFolder_);
    SetProcessFolder(ProcessFolder::LogFolderPath, logFolder_);
  }
  void TearDown() override {
    test::QuitUserScheduler();
    TaskTest::TearDown();
  }

  // A daily task of the user scheduler, every `days` days.
  std::unique_ptr<CTaskJob> DailyJob(const std::string& name, int days) {
    auto job = NewJob();
    job->m_strScriptPath = job->m_strScheduleKey = Path(name + ".hgs");
    job->m_bScheduleOn = 1;
    job->m_nScheduleKind = 1;
    job->m_schedulePattern[0] = static_cast<std::uint8_t>(days);
    job->m_tScheduleStartTime = TimeFromDosWords(kStartDate, kStartTime);
    job->m_tScheduleStartDate = TimeFromDosWords(kStartDate, 0);
    job->m_bRunInUserSession = 1;
    return job;
  }

  static std::string ScheduleFile() { return test::FindStateFile("main9.bsl"); }
  static std::string SchedulerLog() {
    const std::string path = test::FindStateFile("hgmsche9.log");
    return path.empty() ? std::string() : hgtest::ReadFile(path);
  }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  std::string logFolder_;
};

std::tm LocalOf(const std::string& seconds) {
  const std::time_t time = std::stoll(seconds);
  std::tm local{};
  localtime_r(&time, &local);
  return local;
}

TEST_F(ScheduleRegistrationTest, ATaskScheduleIsAddedEditedOrReplacedAndRemoved) {
  ASSERT_EQ(FindSchedulerWindow(), 0u);
  auto job = DailyJob("Daily", 2);
  // Not running: the user is asked; without a yes the request starts it hidden all the same.
  prompter_->AnswerMessageBox(platform::IDNO, "The scheduler was stopped.  Do you want to start the scheduler?");
  ASSERT_EQ(RegisterTaskSchedule(*job), 1);
  EXPECT_NE(FindSchedulerWindow(), 0u);

  std::vector<test::ScheduleEntry> entries = test::EntriesNamed(ScheduleFile(), job->m_strScriptPath);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].script.at("Creator"), "Harrowgleam" + UserName);
  EXPECT_EQ(entries[0].script.at("Type"), "1");
  EXPECT_EQ(entries[0].script.at("Data1"), "2");
  EXPECT_EQ(entries[0].task.at("Parameters"), "\"" + job->m_strScriptPath + "\"");
  EXPECT_EQ(entries[0].task.at("Description"), "Back Up Files and Folders");
  EXPECT_EQ(LocalOf(entries[0].script.at("StartTime")).tm_hour, 9);
  EXPECT_EQ(IsTaskScheduled(job->m_strScriptPath, *job), 1);
  EXPECT_EQ(IsTaskScheduled(Path("Other.hgs"), *job), 0);

  // A repeating schedule is edited in place.
  job->m_schedulePattern[0] = 5;
  ASSERT_EQ(RegisterTaskSchedule(*job), 1);
  EXPECT_EQ(Count(SchedulerLog(), "Edit schedule"), 1u);
  entries = test::EntriesNamed(ScheduleFile(), job->m_strScriptPath);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].script.at("Data1"), "5");

  // A run-once schedule is deleted and added anew.
  job->m_nScheduleKind = 0;
  ASSERT_EQ(RegisterTaskSchedule(*job), 1);
  const std::string log = SchedulerLog();
  EXPECT_EQ(Count(log, "Delete schedule"), 1u);
  EXPECT_EQ(Count(log, "Add schedule"), 2u);
  entries = test::EntriesNamed(ScheduleFile(), job->m_strScriptPath);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].script.at("Type"), "0");

  EXPECT_EQ(DeleteTaskSchedule(job->m_strScriptPath, 1, true), 1);
  EXPECT_TRUE(test::EntriesNamed(ScheduleFile(), job->m_strScriptPath).empty());
  EXPECT_EQ(IsTaskScheduled(job->m_strScriptPath, *job), 0);
}

TEST_F(ScheduleRegistrationTest, AReminderIsRenewedByABackupAndClearedWithTheRest) {
  auto job = DailyJob("Docs", 1);
  prompter_->AnswerMessageBox(platform::IDNO, "The scheduler was stopped.");
  ASSERT_EQ(RegisterBackupReminder(*job, 3), 1);
  const std::string reminder = job->m_strScriptPath + "1";
  std::vector<test::ScheduleEntry> entries = test::EntriesNamed(ScheduleFile(), reminder);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].script.at("Type"), "8");
  EXPECT_EQ(entries[0].script.at("Data1"), "3");
  EXPECT_EQ(entries[0].script.at("Notify"), "1");
  EXPECT_EQ(entries[0].task.at("Description"), "Backup Reminder");
  EXPECT_EQ(HasBackupReminder(job->m_strScriptPath), 1);

  // The reminder was last renewed long ago; the end of a backup moves it on to today 09:00.
  ScheduleRequest old;
  old.command = kScheduleEdit;
  old.ownerKey = MakeSchedulerOwnerKey();
  old.scriptPath = reminder;
  old.startDate = kStartDate;
  old.startTime = kStartTime;
  old.lastBackupDate = kLongAgo;
  old.scheduleType = kBackupReminderKind;
  old.scheduleData[0] = 3;
  old.parameters = "\"" + job->m_strScriptPath + "\"";
  int answer = 0;
  ASSERT_EQ(SendSchedulerRequest(old, &answer, 0, 0, true), 1);
  ASSERT_EQ(answer, 1);
  EXPECT_EQ(LocalOf(test::EntriesNamed(ScheduleFile(), reminder).at(0).script.at("LastRun")).tm_year, 2024 - 1900);

  auto backedUp = DailyJob("Docs", 0);
  backedUp->m_schedulePattern[0] = 3;
  ASSERT_EQ(RenewBackupReminder(*backedUp), 1);
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  entries = test::EntriesNamed(ScheduleFile(), reminder);
  ASSERT_EQ(entries.size(), 1u);
  const std::tm lastRun = LocalOf(entries[0].script.at("LastRun"));
  const std::tm start = LocalOf(entries[0].script.at("StartTime"));
  EXPECT_EQ(std::make_tuple(lastRun.tm_year, lastRun.tm_yday), std::make_tuple(today.tm_year, today.tm_yday));
  EXPECT_EQ(std::make_tuple(start.tm_hour, start.tm_min), std::make_tuple(9, 0));
  EXPECT_EQ(entries[0].script.at("Data1"), "3");

  // A task without a reminder gets none from its backup.
  EXPECT_EQ(RenewBackupReminder(*DailyJob("Other", 1)), 1);
  EXPECT_TRUE(test::EntriesNamed(ScheduleFile(), Path("Other.hgs1")).empty());

  ASSERT_EQ(RegisterTaskSchedule(*job), 1);
  EXPECT_EQ(ClearUserSchedules(true), 1);
  EXPECT_TRUE(test::EntriesNamed(ScheduleFile(), reminder).empty());
  EXPECT_TRUE(test::EntriesNamed(ScheduleFile(), job->m_strScriptPath).empty());
  EXPECT_EQ(HasBackupReminder(job->m_strScriptPath), 0);
}

// Deleting a task takes its entry from the scheduler first; only then is the script's schedule
// switched off.
TEST_F(ScheduleRegistrationTest, RemovingATaskScheduleDeletesItsEntry) {
  InstallTaskScheduleRemover();
  auto job = DailyJob("Gone", 1);
  ASSERT_EQ(WriteTaskScript(job->m_strScriptPath, *job, "D:\\Backups\\Gone.zip"), 1);
  prompter_->AnswerMessageBox(platform::IDNO, "The scheduler was stopped.");
  ASSERT_EQ(RegisterTaskSchedule(*job), 1);
  ASSERT_EQ(test::EntriesNamed(ScheduleFile(), job->m_strScriptPath).size(), 1u);

  EXPECT_EQ(RemoveTaskSchedule(job->m_strScriptPath), 1);
  EXPECT_TRUE(test::EntriesNamed(ScheduleFile(), job->m_strScriptPath).empty());
  EXPECT_EQ(ReadTaskSchedule(job->m_strScriptPath)->scheduleOn, 0);
  SetTaskScheduleRemover(nullptr);
}

// The user scheduler belongs to the user's desktop: a process without a display (a backup run
// from a service or a terminal) finds none running and starts none, so its request is not
// delivered.
TEST_F(ScheduleRegistrationTest, AProcessWithoutADisplayStartsNoUserScheduler) {
  HeadlessFlag = 1;
  UnattendedFlag = 1;
  auto job = DailyJob("Docs", 1);
  EXPECT_EQ(RenewBackupReminder(*job), 0);
  EXPECT_EQ(FindSchedulerWindow(), 0u);
  HeadlessFlag = 0;
  UnattendedFlag = 0;
}

// A schedule the scheduler refuses is a failure, never a schedule: the user is told that the
// scheduler refused it and which log says why. A text with a line end is one the user scheduler
// refuses.
TEST_F(ScheduleRegistrationTest, AScheduleTheSchedulerRefusesIsAFailureThatNamesItsLog) {
  const std::string logPath = platform::ToDisplayPath(logFolder_ + "\\hgmsche9.log");
  struct Case {
    const char* entry;
    int (*registration)(CTaskJob&);
  };
  const Case cases[] = {
      {"schedule", [](CTaskJob& job) { return RegisterTaskSchedule(job); }},
      {"backup reminder", [](CTaskJob& job) { return RegisterBackupReminder(job, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    auto job = DailyJob(std::string("Line\nEnd ") + c.entry, 1);
    const std::string refused = "User Scheduler refused the " + std::string(c.entry) + " of " +
                                platform::ToDisplayPath(job->m_strScriptPath) + ".  Its log says why: " + logPath;
    if (FindSchedulerWindow() == 0) prompter_->AnswerMessageBox(platform::IDNO, "The scheduler was stopped.");
    prompter_->AnswerMessageBox(platform::IDOK, refused);
    EXPECT_EQ(c.registration(*job), 0);
    EXPECT_EQ(prompter_->PendingAnswers(), 0u);
    EXPECT_NE(hgtest::ReadFile(logPath).find("refused: a text holds a line end"), std::string::npos);
  }
}

// A quoted script path too long for its field is refused whole, never cut to another file's name.
TEST_F(ScheduleRegistrationTest, AScriptPathTooLongForTheRequestIsRefused) {
  auto job = DailyJob(std::string(260, 'x'), 1);
  prompter_->AnswerMessageBox(platform::IDNO, "The scheduler was stopped.");
  prompter_->AnswerMessageBox(platform::IDOK, "too long for a schedule");
  EXPECT_EQ(RegisterTaskSchedule(*job), 0);
  prompter_->AnswerMessageBox(platform::IDNO, "The scheduler was stopped.");
  prompter_->AnswerMessageBox(platform::IDOK, "too long for a schedule");
  EXPECT_EQ(RegisterBackupReminder(*job, 1), 0);
  EXPECT_EQ(FindSchedulerWindow(), 0u);
}

}  // namespace
}  // namespace harrowg9
