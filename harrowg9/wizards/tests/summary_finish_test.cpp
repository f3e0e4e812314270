// The summary page without a display: the rows it lists, and what its finish writes, deletes and
// refuses.
#include <filesystem>

#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/config_advanced_page.h"
#include "harrowg9/dialogs/config_compress_filter_page.h"
#include "harrowg9/dialogs/config_ftp1.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "harrowg9/wizards/add_wizard_summary.h"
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

  // Finish on the summary page, shown in a sheet of its own: 1 saved.
  int Finish(CAddWizardPage3& page) {
    int saved = 0;
    OnPage(page, [&](CMySheet&) { saved = page.SaveTaskOnce(); });
    return saved;
  }
};

TEST_F(SummaryFinish, RowsFollowTheTask) {
  const auto rows = FillTaskSummaryList(destination, job);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Task name");
  EXPECT_EQ(rows[0].value, " Docs");
  EXPECT_EQ(rows[1].value, " " + Windows("") + "\\*.*");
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
    if (c.filterMode == 2) EXPECT_EQ(values[0], " Include only matching files \"*.doc\"");
    if (c.filterMode == 3) {
      EXPECT_EQ(values[0], " Exclude matching files \"*.tmp\"");
      EXPECT_EQ(values[1], " Include only matching files \"*.doc\"");
    }
  }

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

TEST_F(SummaryFinish, TrayOptionTurnedOnAddsTheEntry) {
  job.m_pAdvanced->m_bTrayMenu = 0;
  job.m_pAdvanced->SnapshotValues();
  job.m_pAdvanced->m_bTrayMenu = 1;
  CAddWizardPage3 page(destination, job, 0, 0, {});
  ASSERT_EQ(Finish(page), 1);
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

}  // namespace
}  // namespace harrowg9
