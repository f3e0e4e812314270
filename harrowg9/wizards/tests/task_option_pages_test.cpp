// The pages of a task's "Backup Options" sheet for each kind of task, and what the sheet leaves
// for the finish.
#include "harrowg9/dialogs/config_advanced_page.h"
#include "harrowg9/dialogs/config_compress_page.h"
#include "harrowg9/wizards/add_wizard_summary.h"
#include "harrowg9/wizards/task_option_pages.h"
#include "wizard_test_fixture.h"

namespace harrowg9 {
namespace {

class TaskOptions : public WizardTest {
 protected:
  // Runs TaskOptionPages on the fixture's job and reduces the pages to their captions, so one
  // vector comparison checks which pages appear and in what order. The call also updates flags in
  // the job, which the test reads afterwards.
  std::vector<std::string> Captions(bool edit) {
    std::vector<std::string> captions;
    for (const COptionPage* page : TaskOptionPages(job, edit)) captions.emplace_back(page->Caption());
    return captions;
  }
};

// Each case loads the shared job, asks for the captions and then checks two flags. The same local
// zip task gives five pages when new and four when edited, because Folder Structures is left out
// with edit true.
TEST_F(TaskOptions, PagesFollowTheTasksFormatSourceTypeAndTarget) {
  const std::string general = "Backup::General", folder = "Backup::Folder Structures",
                    compression = "Backup::Compression", files = "Backup::File Filters", dates = "Backup::Date Filters",
                    overwrite = "Backup::Prepare Target Folder on Hard Disk", disc = "Backup::CD/DVD",
                    removable = "Backup::Prepare Removable Media", transfer = "Remote Backup::Transfer",
                    connection = "Remote Backup::Connection";
  struct Case {
    const char* name;
    int format, type, sourceKind, disc, removable, remote;
    bool edit;
    std::vector<std::string> pages;
  };
  const Case cases[] = {
      {"system state", 2, 0, kSourceKindSystemState, 0, 0, 0, false, {general}},
      {"zip, local, full", 0, 0, 0, 0, 0, 0, false, {general, folder, compression, files, dates}},
      {"backup file, local, type 2", 1, 2, 0, 0, 0, 0, false, {general, compression, files}},
      {"copies, local, full", 2, 0, 0, 0, 0, 0, false, {general, folder, files, dates, overwrite}},
      {"copies, removable, type 1", 2, 1, 0, 0, 1, 0, false, {general, folder, files, removable}},
      {"zip, disc", 0, 0, 0, 1, 0, 0, false, {general, folder, compression, files, dates, disc}},
      {"zip, ftp, type 1", 0, 1, 0, 0, 0, 1, false, {general, folder, compression, files, transfer, connection}},
      {"edit, zip", 0, 0, 0, 0, 0, 0, true, {general, compression, files, dates}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    job.m_nArchiveFormat = c.format;
    job.m_nBackupType = c.type;
    job.m_nSourceKind = c.sourceKind;
    job.m_bDiscTarget = c.disc;
    job.m_bRemovableTarget = c.removable;
    job.m_nRemoteKind = c.remote;
    // Cleared each time because the job outlives the case: the first one leaves 1 here, and a 1
    // found below must come from TaskOptionPages.
    job.m_pAdvanced->m_bSystemStateTask = 0;
    EXPECT_EQ(Captions(c.edit), c.pages);
    EXPECT_EQ(job.m_pAdvanced->m_bSystemStateTask, c.sourceKind == kSourceKindSystemState ? 1 : 0);
    // Not cleared beforehand, so the step from the disc case to the FTP case also shows a 1 going
    // back to 0. The removable copies expect 1 too, though they have no Compression page.
    EXPECT_EQ(job.m_pCompress->m_bDiscOrRemovableTarget, c.disc || c.removable ? 1 : 0);
  }
}

TEST_F(TaskOptions, TheSheetMakesTheNextFinishSaveAgainButNotInTheScheduleOnlyWizard) {
  job.m_strTaskName = "Docs";
  job.m_strScriptPath = Windows("scripts/Docs.hgs");
  job.m_strSources = "\"" + Windows("") + "\\*.*\"";
  destination.Assign(Windows("backups/Docs.zip"));
  CAddWizardPage3 page(destination, job, 0, 0, {});
  OnPage(page, [&](CMySheet&) {
    ASSERT_EQ(page.SaveTaskOnce(), 1);
    // The first save writes the script. Deleting it makes the second save visible, since both
    // answer 1 and only the file tells whether anything was written.
    std::filesystem::remove(folder_ + "/scripts/Docs.hgs");
    page.OnMoreOptions();
    ASSERT_EQ(page.SaveTaskOnce(), 1);
  });
  EXPECT_TRUE(Exists("scripts/Docs.hgs")) << "written again after the options";

  CAddWizardPage3 scheduleOnly(destination, job, 0, 1, {});
  EXPECT_FALSE(scheduleOnly.MoreOptionsEnabled());
}

}  // namespace
}  // namespace harrowg9
