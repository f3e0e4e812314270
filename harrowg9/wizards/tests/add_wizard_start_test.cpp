// The task wizard's first page: the name checks, the questions for an existing name and for a
// renamed task, and the target flags taken from the media choice.
#include "harrowg9/wizards/add_wizard_start.h"
#include "platform/ui/message_box.h"
#include "wizard_test_fixture.h"

namespace harrowg9 {
namespace {

using namespace platform;

// The "Task Name Change" question returns these ids for its own two buttons, while Cancel comes
// back as the plain IDCANCEL, so the answers in the rename table mix both kinds.
constexpr int kRenameButton = 100;
constexpr int kNewFromThisButton = 101;

class FirstPage : public WizardTest {};

TEST_F(FirstPage, RefusesAnEmptyOrInvalidName) {
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"", "Please enter backup task name."},
      {"a*b", "You have entered an invalid file name"},
      {"a|b", "You have entered an invalid file name"},
      {"a\"b", "You have entered an invalid file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh page for each case keeps the name typed in one out of the next. In these tests the
    // third argument is 1 for a new task, the fourth for a renamed one and the fifth for the
    // schedule-only start.
    CAddWizardStart page(destination, job, 1, 0, 0);
    prompter->AnswerMessageBox(IDOK, c.message);
    // A result of -1 keeps the wizard on this page; 0 lets it go on to the next one.
    EXPECT_EQ(Next(page, [&] { page.m_strTaskName = c.name; }), -1);
    EXPECT_TRUE(job.m_strScriptPath.empty());
  }
}

TEST_F(FirstPage, ANewTaskOfAnExistingNameReplacesItOnlyWhenTheUserAgrees) {
  MakeFile("scripts/weekly.hgs");
  CAddWizardStart page(destination, job, 1, 0, 0);
  prompter->AnswerTaskDialog({IDNO, 0, false}, "The task 'weekly' already exists.");
  EXPECT_EQ(Next(page, [&] { page.m_strTaskName = "weekly"; }), -1);
  EXPECT_EQ(job.m_nWizardWord, 1);
  EXPECT_FALSE(CurrentTaskWizardContext().g_bTaskOverwriteConfirmed);

  prompter->AnswerTaskDialog({IDYES, 0, false}, "Task Exists");
  page.m_nMedia = kMediaFtp;
  EXPECT_EQ(Next(page, [&] { page.m_strTaskName = "weekly"; }), 0);
  // Agreeing to replace turns the new-task word from 1 to 0, so the job goes on as the existing
  // task; the No above left it at 1.
  EXPECT_EQ(job.m_nWizardWord, 0);
  EXPECT_TRUE(CurrentTaskWizardContext().g_bTaskOverwriteConfirmed);
  EXPECT_EQ(job.m_strScriptPath, Windows("scripts/weekly.hgs"));
  EXPECT_EQ(job.m_strTaskName, "weekly");
}

TEST_F(FirstPage, ARenamedTaskIsRenamedOrBecomesANewTaskOrKeepsItsName) {
  struct Case {
    const char* name;
    TaskDialogResult answer;
    LRESULT next;
    bool renamed;
    int newTask;
    const char* taskName;
  };
  const Case cases[] = {
      {"rename", {kRenameButton, 0, false}, 0, true, 1, "fresh"},
      {"new from this", {kNewFromThisButton, 0, false}, 0, false, 1, "fresh"},
      {"cancel", {IDCANCEL, 0, false}, -1, false, 0, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from the same job, because the row before may have left it marked as new,
    // with the name and path of "fresh".
    job.m_nWizardWord = 0;
    job.m_strTaskName = "old";
    job.m_strScriptPath = Windows("scripts/old.hgs");
    CurrentTaskWizardContext().g_bTaskRenamed = true;  // left by a cancelled wizard
    CAddWizardStart page(destination, job, 0, 1, 0);
    prompter->AnswerTaskDialog(c.answer, "Task Name Change");
    EXPECT_EQ(Next(page, [&] { page.m_strTaskName = "fresh"; }), c.next);
    EXPECT_EQ(CurrentTaskWizardContext().g_bTaskRenamed, c.renamed);
    EXPECT_EQ(job.m_nWizardWord, c.newTask);
    // Cancel puts the old name back on the page: the user typed "fresh", yet the field ends as
    // "old".
    EXPECT_EQ(page.m_strTaskName, c.taskName);
    if (c.renamed) {
      EXPECT_EQ(CurrentTaskWizardContext().g_strRenamedTaskOldName, "old");
    }
    if (c.next == 0) {
      EXPECT_EQ(job.m_strScriptPath, Windows("scripts/fresh.hgs"));
      EXPECT_EQ(page.m_strStartName, "fresh");
    }
  }
}

TEST_F(FirstPage, TheMediaChoiceSetsExactlyOneTargetKind) {
  const struct {
    int media;
    int disc, removable, remote;
  } cases[] = {{kMediaLocalDisk, 0, 0, 0}, {kMediaRemovable, 0, 1, 0}, {kMediaDisc, 1, 0, 0},
               {kMediaFtp, 0, 0, 1},       {kMediaOnline, 0, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.media);
    // Stale flags of each kind are set first, so a row passes only if the page also clears what
    // was not chosen: local disk must turn 1, 1, 2 into 0, 0, 0.
    job.m_bDiscTarget = job.m_bRemovableTarget = 1;
    job.m_nRemoteKind = 2;
    CAddWizardStart page(destination, job, 1, 0, 0);
    EXPECT_EQ(Next(page, [&] {
                page.m_strTaskName = "media";
                page.m_nMedia = c.media;
              }),
              0);
    EXPECT_EQ(job.m_bDiscTarget, c.disc);
    EXPECT_EQ(job.m_bRemovableTarget, c.removable);
    EXPECT_EQ(job.m_nRemoteKind, c.remote);
    // A second page, opened on the stored job as an edit, has to show the same media again, so
    // storing and reading back must stay in step.
    CAddWizardStart again(destination, job, 0, 0, 0);
    OnPage(again, [&](CMySheet&) { EXPECT_EQ(again.m_nMedia, c.media); });
  }
}

TEST_F(FirstPage, ATaskThatHasBackupsShowsTheNoticeAndLocksItsName) {
  job.m_nWizardWord = 0;
  // The name shown is taken from the script's file name: "scripts/kept.hgs" gives "kept".
  job.m_strScriptPath = Windows("scripts/kept.hgs");
  CAddWizardStart edit(destination, job, 0, 0, 0);
  OnPage(edit, [&](CMySheet& sheet) {
    EXPECT_EQ(edit.m_strTaskName, "kept");
    EXPECT_TRUE(edit.m_bNoticeShown);
    EXPECT_FALSE(edit.m_bNameEnabled);
    EXPECT_FALSE(edit.m_bMediaEnabled);
    EXPECT_EQ(sheet.GetWizardButtons(), static_cast<DWORD>(PSWIZB_NEXT));
  });
  CAddWizardStart scheduleOnly(destination, job, 0, 0, 1);
  OnPage(scheduleOnly, [&](CMySheet&) { EXPECT_FALSE(scheduleOnly.m_bNoticeShown); });
}

}  // namespace
}  // namespace harrowg9
