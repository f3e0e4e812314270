// Single values of a task script read and rewritten in place: the batch flag, the schedule and
// its removal through the scheduler, the remote site after an upload, and the summary the task
// tree reads. What a rewrite does not change stays as it was.
#include <gtest/gtest.h>

#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/remote_site_block.h"
#include "harrowg9/tasks/schedule_times.h"
#include "harrowg9/tasks/task_schedule.h"
#include "harrowg9/tasks/task_script_info.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "harrowg9/tasks/task_script_rewriters.h"
#include "harrowg9/tasks/task_script_writer.h"
#include "records/task_record.h"
#include "task_fixture.h"

namespace harrowg9 {
namespace {

// A DOS date word holds the years since 1980 from bit 9 up, the month in bits 5 to 8 and the day
// in bits 0 to 4, so this one is 22528 + 96 + 5 = 22629.
constexpr std::uint16_t kStartDate = (44 << 9) | (3 << 5) | 5;  // 2024-03-05
// The hour sits from bit 11 up and the minute in bits 5 to 10. The low five bits count seconds in
// steps of two, so an odd second cannot be kept in such a word.
constexpr std::uint16_t kStartTime = (14 << 11) | (30 << 5);    // 14:30:00
constexpr std::uint16_t kEndDate = (44 << 9) | (12 << 5) | 31;  // 2024-12-31

class TaskScriptValuesTest : public TaskTest {
 protected:
  void TearDown() override {
    // The removal test installs a remover that refers to its own locals. It would outlive the test
    // body, so it is dropped here before another test can reach it.
    SetTaskScheduleRemover(nullptr);
    TaskTest::TearDown();
  }

  // A scheduled FTP task with a code, a comment and sources, as the wizard writes it.
  std::string WriteScheduledTask(const std::string& name) {
    // The tests below expect these same values back after their rewrites, so a value changed here
    // has to change in their expectations too.
    auto job = NewJob();
    job->m_nSourceKind = 3;
    job->m_strSources = "\"C:\\Data\\*.*\"";
    job->m_bEncrypt = 1, job->m_strCode = "secret";
    job->m_bComment = 1, job->m_strComment = "note";
    job->m_bScheduleOn = 1;
    // The key is the script's own path. The removal test expects the remover to be asked with this
    // text, and with true because m_bRunInUserSession is 1.
    job->m_strScheduleKey = Path(name);
    job->m_tScheduleStartTime = TimeFromDosWords(kStartDate, kStartTime);
    job->m_tScheduleStartDate = TimeFromDosWords(kStartDate, 0);
    job->m_nScheduleKind = 2;
    job->m_bRunInUserSession = 1;
    job->m_nRemoteKind = kRemoteKindFtp;
    job->m_pFTP1->m_strHost = "old.example";
    job->m_pFTP1->m_strLogon = "ann";
    job->m_pCD->m_nBurnMethod = 2;
    job->m_nVersions = 3;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so do
    // not compile in a function that returns a string.
    EXPECT_EQ(WriteTaskScript(Path(name), *job, "D:\\Backups\\Task.zip"), 1);
    return Path(name);
  }
};

TEST_F(TaskScriptValuesTest, TheBatchFlagAndSourceKindOfCurrentScriptsOnly) {
  const std::string script = WriteScheduledTask("Batch.hgs");
  EXPECT_EQ(IsTaskScript(script), 0);
  EXPECT_EQ(ReadTaskSourceKind(script), 3);
  // The script starts with a clear flag, so the change from 0 to 1 in IsTaskScript comes from this
  // header rewrite alone.
  EXPECT_EQ(SetTaskScriptHeaderValue(script, 1), 1);
  EXPECT_EQ(IsTaskScript(script), 1);

  // An older layout is no task script for these readers.
  std::vector<std::uint8_t> old(1632 + 1, 0);
  // IsTaskScript answers 0 for this file just as for a current script whose flag is clear, so its
  // 0 does not tell the two apart. ReadTaskSourceKind does, with -1.
  PutText(old, 0, "ABS3");
  hgtest::WriteFile(PosixPath("Old.hgs"), std::string(old.begin(), old.end()));
  EXPECT_EQ(IsTaskScript(Path("Old.hgs")), 0);
  EXPECT_EQ(ReadTaskSourceKind(Path("Old.hgs")), -1);
  EXPECT_EQ(SetTaskScriptHeaderValue(Path("Old.hgs"), 1), 0);

  auto job = NewJob();
  std::string target;
  // Loaded after the header rewrite, to show that the code and the sources survived it.
  ASSERT_EQ(LoadTaskScript(script, target, *job, nullptr), 1);
  EXPECT_EQ(job->m_strCode, "secret");
  EXPECT_EQ(job->m_strSources, "\"C:\\Data\\*.*\"");

  // Codes and comments of any length come back whole.
  job->m_strCode = std::string(300, 'c');
  job->m_strComment = std::string(5000, 'n');
  // Both texts are longer than the 255 characters a one-byte length could count, and both replace
  // much shorter ones in the same script.
  ASSERT_EQ(WriteTaskScript(script, *job, target), 1);
  auto reloaded = NewJob();
  ASSERT_EQ(LoadTaskScript(script, target, *reloaded, nullptr), 1);
  EXPECT_EQ(reloaded->m_strCode, job->m_strCode);
  EXPECT_EQ(reloaded->m_strComment, job->m_strComment);
}

TEST_F(TaskScriptValuesTest, TheScheduleIsReadWrittenBackAndPutIntoAJob) {
  const std::string script = WriteScheduledTask("Schedule.hgs");
  std::optional<ScheduleRecord> schedule = ReadTaskSchedule(script);
  ASSERT_TRUE(schedule);
  EXPECT_EQ(schedule->scheduleOn, 1);
  EXPECT_EQ(schedule->startTime, kStartTime);
  EXPECT_EQ(schedule->startDate, kStartDate);
  EXPECT_EQ(schedule->kind, 2);
  EXPECT_EQ(schedule->runInUserSession, 1);
  // The job was given no end date, and the record shows that as the word 0.
  EXPECT_EQ(schedule->endDate, 0);

  schedule->endDateFlag = 1;
  schedule->endDate = kEndDate;
  schedule->kind = 5;
  schedule->promptBeforeRun = 1;
  ASSERT_EQ(WriteTaskSchedule(script, *schedule), 1);
  const std::optional<ScheduleRecord> again = ReadTaskSchedule(script);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->endDate, kEndDate);
  EXPECT_EQ(again->kind, 5);
  EXPECT_EQ(again->promptBeforeRun, 1);

  auto job = NewJob();
  // The job is fresh, so what it holds afterwards comes from the record. The start date and time
  // words join into 2024-03-05 14:30:00, while the end date is joined with a zero time and means
  // midnight at the start of 2024-12-31.
  ApplyScheduleToJob(*job, *again);
  EXPECT_EQ(job->m_bScheduleOn, 1);
  EXPECT_EQ(job->m_tScheduleStartTime, TimeFromDosWords(kStartDate, kStartTime));
  EXPECT_EQ(job->m_tScheduleEndDate, TimeFromDosWords(kEndDate, 0));
  EXPECT_EQ(job->m_bPromptBeforeRun, 1);

  std::string target;
  auto loaded = NewJob();
  ASSERT_EQ(LoadTaskScript(script, target, *loaded, nullptr), 1);
  EXPECT_EQ(loaded->m_strComment, "note");
  EXPECT_EQ(loaded->m_pFTP1->m_strHost, "old.example");
}

// The schedule is cleared only when the scheduler accepted the removal; until the scheduler
// link fills the seam, nobody accepts.
TEST_F(TaskScriptValuesTest, ARemovedScheduleIsClearedOnlyWhenTheSchedulerAccepts) {
  const std::string script = WriteScheduledTask("Remove.hgs");
  // The result 1 does not mean that the schedule is gone: nobody has accepted the removal, and
  // scheduleOn stays 1. A caller has to read the schedule again to know.
  EXPECT_EQ(RemoveTaskSchedule(script), 1);
  EXPECT_EQ(ReadTaskSchedule(script)->scheduleOn, 1);

  std::vector<std::pair<std::string, bool>> asked;
  bool accept = false;
  // The lambda captures by reference, so setting accept further down changes its answer without
  // installing another remover.
  SetTaskScheduleRemover([&](const std::string& key, bool userSession) {
    asked.emplace_back(key, userSession);
    return accept;
  });
  EXPECT_EQ(RemoveTaskSchedule(script), 1);
  EXPECT_EQ(ReadTaskSchedule(script)->scheduleOn, 1);
  accept = true;
  EXPECT_EQ(RemoveTaskSchedule(script), 1);
  EXPECT_EQ(ReadTaskSchedule(script)->scheduleOn, 0);
  EXPECT_EQ(RemoveTaskSchedule(script), 1);  // nothing left to ask for
  // The two requests are the refused one and the accepted one. The call made before a remover was
  // installed and the call after the schedule was cleared add none. ASSERT stops the test before
  // asked[0] is read from an empty list.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], std::make_pair(script, true));
  EXPECT_EQ(RemoveTaskSchedule(Path("Missing.hgs")), 0);

  const std::string other = WriteScheduledTask("Update.hgs");
  EXPECT_EQ(UpdateTaskScriptRecord(other), 1);
  // With nothing changed since the first update, the second answers 0. Neither asks the scheduler,
  // although this script's schedule is on, so the count stays at 2.
  EXPECT_EQ(UpdateTaskScriptRecord(other), 0);
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(TaskScriptValuesTest, AnUploadRewritesTheRemoteSiteAndKeepsTheRest) {
  const std::string script = WriteScheduledTask("Upload.hgs");
  auto job = NewJob();
  std::string target;
  ASSERT_EQ(LoadTaskScript(script, target, *job, nullptr), 1);
  // The update is given nothing but the job, so the job has to name the script to rewrite.
  job->m_strScriptPath = script;
  job->m_pFTP1->m_strHost = "new.example";
  // The host and the retry count belong to different parts of the site, and both must arrive. The
  // logon is left alone and must still read "ann".
  job->m_pFTP3->m_nTransferRetry = 9;
  ASSERT_EQ(UpdateTaskScriptAfterUpload(*job), 1);

  CConfigFTP1 ftp(0, 0);
  CConfigFTP3 transfer(0, 0);
  CConfigFTP4 connection(0, 0);
  ASSERT_EQ(LoadTaskFtpSettings(script, ftp, &transfer, &connection), 1);
  EXPECT_EQ(ftp.m_strHost, "new.example");
  EXPECT_EQ(ftp.m_strLogon, "ann");
  EXPECT_EQ(transfer.m_nTransferRetry, 9);
  auto loaded = NewJob();
  ASSERT_EQ(LoadTaskScript(script, target, *loaded, nullptr), 1);
  EXPECT_EQ(loaded->m_strCode, "secret");
  EXPECT_EQ(loaded->m_strComment, "note");
  EXPECT_EQ(loaded->m_strSources, "\"C:\\Data\\*.*\"");
  EXPECT_EQ(ReadTaskSchedule(script)->scheduleOn, 1);

  // Without a host no block can be built: the task no longer goes to a server.
  job->m_pFTP1->m_strHost = "";
  // Losing the site is not a failure: the update still answers 1. It shows in LoadTaskFtpSettings,
  // which then finds nothing to load and answers 0.
  ASSERT_EQ(UpdateTaskScriptAfterUpload(*job), 1);
  EXPECT_EQ(LoadTaskFtpSettings(script, ftp, &transfer, &connection), 0);
  ASSERT_EQ(LoadTaskScript(script, target, *loaded, nullptr), 1);
  EXPECT_EQ(loaded->m_nRemoteKind, 0);
  EXPECT_EQ(loaded->m_strSources, "\"C:\\Data\\*.*\"");
}

TEST_F(TaskScriptValuesTest, TheSummaryAndTheDetailsReadTheScriptAndItsJobFile) {
  SetProcessFolder(ProcessFolder::ScriptFolderPath, folder_);
  const std::string script = WriteScheduledTask("Summary.hgs");
  auto job = NewJob();
  job->m_strJobFilePath = Path("Summary.hgj");
  job->m_strLastCatalogPath = "C:\\Sets\\Summary\\Last.zif";
  job->m_strCatalogNames = "Last.zif|";
  JobRunEntry scheduled;
  scheduled.startTime = 123456789;
  scheduled.status = 3;
  scheduled.scheduleOn = 1;
  JobRunEntry byHand;
  byHand.startTime = 987654321;
  job->m_runEntries = {scheduled, byHand};
  // This job was not loaded from the script and lacks its code, so the code in the summary comes
  // from the script, while the catalog names come from the values set on this job.
  ASSERT_EQ(UpdateTaskScriptAfterRun(*job, 1), 1);

  const std::unique_ptr<TaskScriptInfo> info = ReadTaskScriptInfo(script);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->sourceKind, 3);
  EXPECT_EQ(info->remoteKind, kRemoteKindFtp);
  EXPECT_EQ(info->versions, 3);
  EXPECT_EQ(info->targetPath, "D:\\Backups\\Task.zip");
  EXPECT_EQ(info->code, "secret");
  // One more than the six characters of "secret", which leaves room for a closing null.
  EXPECT_EQ(info->codeLength, 7u);
  EXPECT_EQ(info->volumeLabel, "HGM");
  // WriteScheduledTask sets m_nBurnMethod to 2, and the summary splits that number into one flag
  // for each method.
  EXPECT_EQ(info->discMethodTwo, 1);
  EXPECT_EQ(info->discMethodOne, 0);
  EXPECT_EQ(info->lastCatalogPath, "C:\\Sets\\Summary\\Last.zif");
  EXPECT_EQ(info->writeCounter, 1);
  EXPECT_EQ(info->catalogNames, "Last.zif|");

  const std::optional<ScheduleRecord> details = ReadTaskScriptDetails(script);
  ASSERT_TRUE(details);
  EXPECT_EQ(details->scheduleOn, 1);
  EXPECT_EQ(details->kind, 2);
  EXPECT_EQ(details->runInUserSession, 1);
  // Both values come from the entry with scheduleOn set. The run started by hand is passed over,
  // although it stands later in the list and has the larger start time.
  EXPECT_EQ(details->lastRunStartTime, 123456789u);
  EXPECT_EQ(details->lastRunStatus, 3u);

  EXPECT_FALSE(ReadTaskScriptInfo(Path("Missing.hgs")));
  EXPECT_FALSE(ReadTaskScriptDetails(Path("Missing.hgs")));
}

}  // namespace
}  // namespace harrowg9
