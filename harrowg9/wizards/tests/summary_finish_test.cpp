// The summary page without a display: the rows it lists, and what its finish writes, deletes and
// refuses.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <vector>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/config_advanced_page.h"
#include "harrowg9/dialogs/config_cd.h"
#include "harrowg9/dialogs/config_compress_filter_page.h"
#include "harrowg9/dialogs/config_ftp1.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/scheduling/tests/scheduler_test_support.h"
#include "harrowg9/tasks/schedule_times.h"
#include "harrowg9/tasks/task_schedule.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "harrowg9/wizards/add_wizard_summary.h"
#include "platform/base/display_path.h"
#include "platform/base/path_map.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_handles.h"
#include "platform/process/shell_special_folders.h"
#include "platform/process/user_info.h"
#include "platform/ui/message_box.h"
#include "wizard_test_fixture.h"

namespace harrowg9 {
namespace {

using namespace platform;

class SummaryFinish : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    job.m_strTaskName = "Docs";
    job.m_strScriptPath = Windows("scripts/Docs.hgs");
    job.m_strSources = "\"" + Windows("") + "\\*.*\"";
    destination.Assign(Windows("backups/Docs.zip"));
  }

  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (const TaskSummaryRow& row : FillTaskSummaryList(destination, job)) names.push_back(row.name);
    return names;
  }
  static bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  // A daily task of the real user scheduler, which the scheduler program beside the tests keeps.
  void ScheduleDailyWithTheUserScheduler() {
    ProgramFolder = ToWindowsPath(std::filesystem::path(hgtest::BinPath("hgmSche")).parent_path().string());
    ProgramFileName = "Harrowg9";
    std::string user;
    GetUserName(user);
    AssignUserName(user);
    job.m_strScheduleKey = job.m_strScriptPath;
    job.m_bScheduleOn = 1;
    job.m_nScheduleKind = 1;
    job.m_schedulePattern[0] = 1;
    job.m_bRunInUserSession = 1;
  }

  // Finish on the summary page, shown in a sheet of its own: 1 saved.
  int Finish(CAddWizardPage3& page) {
    int saved = 0;
    OnPage(page, [&](CMySheet&) { saved = page.SaveTaskOnce(); });
    return saved;
  }
};

// Every path on the page is read in POSIX form, a source's folder macro as this user's folder;
// the designed texts stay around them.
TEST_F(SummaryFinish, PathsAreReadInPosixFormAndMacrosAsTheUsersFolders) {
  job.m_strSources = "\"<DOCUMENTS>\\*.*\" \"" + Windows("more") + "\"";
  job.m_pCompressFilter->m_nFilterMode = 1;
  job.m_pCompressFilter->m_strExclude = "\"" + Windows("tmp") + "\\*.*\" \"*.bak\"";
  std::vector<std::string> texts;
  for (const TaskSummaryRow& row : FillTaskSummaryList(destination, job)) texts.push_back(row.name + ":" + row.value);
  const std::string documents = platform::SpecialFolderLocation(platform::CSIDL_PERSONAL);
  for (const std::string& expected :
       {"Back up from: " + documents + "/*.* and more",
        "Backup format: Compress to Zip \"" + ToPosixPath(Windows("backups/Docs.zip")) + "\"",
        "Filename filter: Exclude matching files \"\"" + ToPosixPath(Windows("tmp")) + "/*.*\" \"*.bak\"\"",
        "Task script: " + ToPosixPath(Windows("scripts/Docs.hgs"))})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  for (const std::string& text : texts) {
    EXPECT_EQ(text.find('\\'), std::string::npos) << text;
    EXPECT_EQ(text.find('<'), std::string::npos) << text;
  }
}

TEST_F(SummaryFinish, RowsFollowTheTask) {
  const auto rows = FillTaskSummaryList(destination, job);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Task name");
  EXPECT_EQ(rows[0].value, " Docs");
  // Paths are read in POSIX form.
  EXPECT_EQ(rows[1].value, " " + ToPosixPath(Windows("") + "\\*.*"));
  EXPECT_EQ(rows.back().name, "Task script");

  struct Case {
    const char* name;
    int filterMode;
    std::vector<std::string> filterRows;
  };
  for (const Case& c : {Case{"no filter", 0, {"Filename filter"}}, Case{"inclusion only", 2, {"Filename filter"}},
                        Case{"both lists", 3, {"Filename filter", "Filename filter"}}}) {
    job.m_pCompressFilter->m_nFilterMode = c.filterMode;
    job.m_pCompressFilter->m_strExclude = "*.tmp";
    job.m_pCompressFilter->m_strInclude = "*.doc";
    std::vector<std::string> values;
    for (const TaskSummaryRow& row : FillTaskSummaryList(destination, job))
      if (row.name == "Filename filter") values.push_back(row.value);
    ASSERT_EQ(values.size(), c.filterRows.size()) << c.name;
    if (c.filterMode == 2) {
      EXPECT_EQ(values[0], " Include only matching files \"*.doc\"");
    }
    if (c.filterMode == 3) {
      EXPECT_EQ(values[0], " Exclude matching files \"*.tmp\"");
      EXPECT_EQ(values[1], " Include only matching files \"*.doc\"");
    }
  }

  // A disc target lists its device and burn rows; a local one none of them.
  const auto valueOf = [&](const std::string& name) {
    for (const TaskSummaryRow& row : FillTaskSummaryList(destination, job))
      if (row.name == name) return row.value;
    return std::string("<none>");
  };
  EXPECT_EQ(valueOf("CD/DVD auto erase"), "<none>");
  job.m_bDiscTarget = 1;
  job.m_pCD->m_bEraseDisc = 1;
  job.m_pCD->m_nVerify = 2;
  job.m_pCD->m_bDiscMd5 = 0;
  EXPECT_EQ(valueOf("Back up to"), " CD or DVD");
  EXPECT_EQ(valueOf("Use volume label to locate backup device"), " No");
  EXPECT_EQ(valueOf("CD/DVD auto erase"), " Yes");
  EXPECT_EQ(valueOf("CD/DVD online verify"), " Full verify");
  EXPECT_EQ(valueOf("CD/DVD generate MD5 digests"), " No");
  job.m_bDiscTarget = 0;

  // A comment is listed even with its flag off.
  job.m_bComment = 0;
  job.m_strComment = "weekly: docs";
  EXPECT_TRUE(Has(RowNames(), "Comment"));
  // A system-state task lists no subfolder, compression, file or filter rows.
  job.m_nSourceKind = kSourceKindSystemState;
  const auto systemRows = RowNames();
  for (const char* absent : {"Include contents of subfolders in the backup", "ZIP Compression level", "Delete original files",
                             "Filename filter", "Date filter"})
    EXPECT_FALSE(Has(systemRows, absent)) << absent;
}

TEST_F(SummaryFinish, FtpTaskWithoutHostIsRefusedBeforeAnythingIsWritten) {
  job.m_nRemoteKind = 1;
  job.m_pFTP1->m_strHost.clear();
  CAddWizardPage3 page(destination, job, 0, 0, {});
  prompter->AnswerMessageBox(IDOK, "Please enter Server Address.");
  EXPECT_EQ(Finish(page), 0);
  EXPECT_FALSE(Exists("scripts/Docs.hgs"));
}

TEST_F(SummaryFinish, SavesOnceThenDeletesTheFileTheUserAgreedToOverwrite) {
  MakeFile("backups/Docs.zip");
  CurrentTaskWizardContext().m_strConfirmedOverwrite = Windows("backups/Docs.zip");
  job.m_pAdvanced->m_bTrayMenu = 1;
  job.m_pAdvanced->SnapshotValues();
  job.m_pAdvanced->m_bTrayMenu = 0;
  CAddWizardPage3 page(destination, job, 0, 0, {});
  // The saved mark: a second Finish while the page stays shown (as after Prepare) writes nothing.
  OnPage(page, [&](CMySheet&) {
    ASSERT_EQ(page.SaveTaskOnce(), 1);
    std::filesystem::rename(folder_ + "/scripts/Docs.hgs", folder_ + "/scripts/first.hgs");
    EXPECT_EQ(page.SaveTaskOnce(), 1);
  });
  EXPECT_FALSE(Exists("scripts/Docs.hgs"));
  EXPECT_FALSE(Exists("backups/Docs.zip"));
  EXPECT_TRUE(CurrentTaskWizardContext().m_strConfirmedOverwrite.empty());

  CTaskJob loaded;
  loaded.Reset();
  loaded.CreatePages();
  std::string target;
  ASSERT_EQ(LoadTaskScript(Windows("scripts/first.hgs"), target, loaded, nullptr), 1);
  EXPECT_EQ(target, Windows("backups/Docs.zip"));
}

TEST_F(SummaryFinish, TrayOptionTurnedOnAddsTheEntryAndTurnsTheUserSchedulerOn) {
  std::vector<WPARAM> commands;
  const HWND mainWindow = CreateMessageTarget([&](HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND) commands.push_back(wParam);
    return LRESULT{0};
  });
  job.m_pAdvanced->m_bTrayMenu = 0;
  job.m_pAdvanced->SnapshotValues();
  job.m_pAdvanced->m_bTrayMenu = 1;
  CAddWizardPage3 page(destination, job, 0, 0, {nullptr, mainWindow});
  ASSERT_EQ(Finish(page), 1);
  DestroyMessageTarget(mainWindow);
  // No user scheduler runs under the test's root: the frame is asked to start it.
  EXPECT_EQ(commands, std::vector<WPARAM>{ID_USER_SCHEDULER});
  const std::string name = "Docs";
  EXPECT_EQ(ReadSettingText(settings::TrayMenuEntry(name)), job.m_strScriptPath);
  RemoveTrayMenuEntry(job.m_strScriptPath);
  EXPECT_EQ(ReadSettingText(settings::TrayMenuEntry(name)), "");
}

TEST_F(SummaryFinish, UnwritableScriptKeepsTheWizardOpenAndTheBackup) {
  MakeFile("blocked");
  job.m_strScriptPath = Windows("blocked/Docs.hgs");
  MakeFile("backups/Docs.zip");
  CurrentTaskWizardContext().m_strConfirmedOverwrite = Windows("backups/Docs.zip");
  CAddWizardPage3 page(destination, job, 0, 0, {});
  prompter->AnswerMessageBox(IDOK, "could not be written");
  OnPage(page, [&](CMySheet&) { EXPECT_EQ(page.OnWizardFinish(), FALSE); });
  EXPECT_TRUE(Exists("backups/Docs.zip"));
  EXPECT_FALSE(CurrentTaskWizardContext().m_strConfirmedOverwrite.empty());
}

// A finish tells the real user scheduler only what changed: the first one adds the entry; an
// unchanged finish sends nothing (with the scheduler stopped, nothing offers to start it); a
// changed starting time starts the scheduler again and replaces the entry's time.
TEST_F(SummaryFinish, OnlyAChangedScheduleReachesTheScheduler) {
  ScheduleDailyWithTheUserScheduler();
  constexpr std::uint16_t kDate = 14 | 3 << 5 | (2031 - 1980) << 9;  // 14 March 2031
  job.m_tScheduleStartDate = TimeFromDosWords(kDate, 0);
  job.m_tScheduleStartTime = TimeFromDosWords(kDate, 30 << 5 | 2 << 11);
  const auto startsAt = [&] {
    const auto entries = test::EntriesNamed(test::FindStateFile("main9.bsl"), job.m_strScriptPath);
    if (entries.size() != 1) return -static_cast<int>(entries.size());
    const std::time_t start = std::stoll(entries[0].script.at("StartTime"));
    std::tm local{};
    localtime_r(&start, &local);
    return local.tm_hour * 100 + local.tm_min;
  };
  const std::string startQuestion = "The scheduler was stopped.";

  CurrentTaskWizardContext().g_bScheduleChanged = true;
  prompter->AnswerMessageBox(IDNO, startQuestion);
  CAddWizardPage3 first(destination, job, 0, 0, {});
  ASSERT_EQ(Finish(first), 1);
  EXPECT_EQ(startsAt(), 230);

  test::QuitUserScheduler();
  CurrentTaskWizardContext().g_bScheduleChanged = false;
  CurrentTaskWizardContext().g_bLoadedUserSession = true;
  CAddWizardPage3 unchanged(destination, job, 0, 0, {});
  ASSERT_EQ(Finish(unchanged), 1);
  EXPECT_EQ(FindSchedulerWindow(), 0u) << "an unchanged schedule started the scheduler";

  job.m_tScheduleStartTime = TimeFromDosWords(kDate, 45 << 5 | 3 << 11);
  CurrentTaskWizardContext().g_bScheduleChanged = true;
  prompter->AnswerMessageBox(IDNO, startQuestion);
  CAddWizardPage3 changed(destination, job, 0, 0, {});
  ASSERT_EQ(Finish(changed), 1);
  EXPECT_EQ(startsAt(), 345);
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
  test::QuitUserScheduler();
}

// A new task whose schedule the user scheduler refuses (a start before its calendar begins) is
// saved unscheduled: the user is told of the refusal, and script and job keep the schedule off.
TEST_F(SummaryFinish, AScheduleTheSchedulerRefusesIsNotKept) {
  ScheduleDailyWithTheUserScheduler();
  job.m_tScheduleStartDate = job.m_tScheduleStartTime = 0;
  CurrentTaskWizardContext().g_bScheduleChanged = true;

  prompter->AnswerMessageBox(IDNO, "The scheduler was stopped.");
  prompter->AnswerMessageBox(IDOK, "User Scheduler refused the schedule of " + ToDisplayPath(job.m_strScriptPath));
  prompter->AnswerMessageBox(IDOK, "Restore schedule option");
  CAddWizardPage3 page(destination, job, 0, 0, {});
  ASSERT_EQ(Finish(page), 1);
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
  EXPECT_EQ(job.m_bScheduleOn, 0);
  const std::optional<ScheduleRecord> saved = ReadTaskSchedule(job.m_strScriptPath);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->scheduleOn, 0);
  EXPECT_TRUE(test::EntriesNamed(test::FindStateFile("main9.bsl"), job.m_strScriptPath).empty());
  test::QuitUserScheduler();
}

}  // namespace
}  // namespace harrowg9
