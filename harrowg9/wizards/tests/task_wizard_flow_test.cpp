// The task wizard's variants without a display: the pages each variant shows in order, the help
// topic of each page, what Back and Next show again, and the result a variant gives.
#include <vector>

#include "controls/help_topic.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/wizards/add_wizard_destination.h"
#include "harrowg9/wizards/add_wizard_type.h"
#include "harrowg9/wizards/task_wizard.h"
#include "platform/ui/message_box.h"
#include "tail_pages.h"
#include "wizard_test_fixture.h"

namespace harrowg9 {
namespace {

using namespace platform;

class TaskWizardFlow : public WizardTest {
 protected:
  // The base SetUp goes first: it makes the folder that Windows() builds on and resets the job
  // that is filled in here.
  void SetUp() override {
    WizardTest::SetUp();
    job.m_strTaskName = "daily";
    job.m_strScriptPath = Windows("scripts/daily.hgs");
    job.m_strSources = "\"" + Windows("") + "\\*.*\"";
    destination.Assign(Windows("backups/daily.zip"));
  }

  // The templates shown while pressing Next until the wizard stops moving, then Finish.
  std::vector<UINT> WalkForward(TaskWizardVariant variant, int* result = nullptr) {
    TaskWizard wizard(variant, destination, job, 0, TailMakers());
    std::vector<UINT> shown;
    // The steps run while Run shows the sheet, so they are registered before it, and windows must
    // live until Run returns.
    ScopedScriptedWindows<CMySheet, ScriptedWizardWindow> windows(journal, [&](CMySheet& sheet) {
      for (;;) {
        shown.push_back(sheet.GetActivePage()->TemplateId());
        // Next on the last page, or on a page that refuses to move, leaves the index alone and
        // ends the loop. A refusal therefore shows up as a list that is too short.
        const int before = sheet.GetActiveIndex();
        sheet.PressNext();
        if (sheet.GetActiveIndex() == before) break;
      }
      sheet.PressFinish();
    });
    const int answer = wizard.Run(0);
    if (result) *result = answer;
    return shown;
  }
};

TEST_F(TaskWizardFlow, EachVariantShowsItsPagesInOrder) {
  struct Case {
    const char* name;
    TaskWizardVariant variant;
    int sourceKind;
    int disc, removable, remote;
    std::vector<UINT> pages;
  };
  const Case cases[] = {
      {"new task", TaskWizardVariant::NewTask, kSourceKindUnset, 0, 0, 0, {48486, 14, 30368, 30380, 30374, 30396, 151, 17}},
      {"new system-state task", TaskWizardVariant::NewTask, kSourceKindSystemState, 0, 0, 0,
       {48486, 30380, 30374, 30396, 151, 17}},
      {"edit, local disk", TaskWizardVariant::Edit, kSourceKindUnset, 0, 0, 0, {48486, 14, 151, 17}},
      {"edit, removable", TaskWizardVariant::Edit, kSourceKindUnset, 0, 1, 0, {48486, 14, 30396, 151, 17}},
      {"edit, FTP", TaskWizardVariant::Edit, kSourceKindUnset, 0, 0, 1, {48486, 14, 30396, 151, 17}},
      {"edit, disc", TaskWizardVariant::Edit, kSourceKindUnset, 1, 0, 0, {48486, 14, 30396, 151, 17}},
      {"edit, system state on FTP", TaskWizardVariant::Edit, kSourceKindSystemState, 0, 0, 1, {48486, 30396, 151, 17}},
      {"schedule only", TaskWizardVariant::ScheduleOnly, kSourceKindUnset, 0, 0, 1, {48486, 151, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The job is shared, so every case writes all these fields again; a removable flag left over
    // from one edit would change what the next edit case tests.
    job.m_nSourceKind = c.sourceKind;
    job.m_bDiscTarget = c.disc;
    job.m_bRemovableTarget = c.removable;
    job.m_nRemoteKind = c.remote;
    job.m_nWizardWord = c.variant == TaskWizardVariant::NewTask;
    // Built only after the job's fields are set, because the page list is read without calling
    // Run. For an edit, page 30396 appears as soon as disc, removable or remote is set; the
    // schedule-only variant leaves it out even with remote 1.
    TaskWizard wizard(c.variant, destination, job, 0, TailMakers());
    std::vector<UINT> templates;
    for (const auto& page : wizard.Pages()) templates.push_back(page->TemplateId());
    EXPECT_EQ(templates, c.pages);
    EXPECT_EQ(wizard.CaptionId(), c.variant == TaskWizardVariant::ScheduleOnly ? 48500u : 48457u);
  }
}

TEST_F(TaskWizardFlow, NextWalksTheNewTaskVariantAndFinishes) {
  int result = 0;
  EXPECT_EQ(WalkForward(TaskWizardVariant::NewTask, &result),
            (std::vector<UINT>{48486, 14, 30368, 30380, 30374, 30396, 151, 17}));
  EXPECT_EQ(result, static_cast<int>(ID_WIZFINISH));
  EXPECT_EQ(destination.Text(), Windows("backups/daily.zip"));
}

TEST_F(TaskWizardFlow, EveryPageAsksForTheHelpTopicOfItsTemplate) {
  std::vector<UINT> asked;
  // The handler captures the local asked by reference, so the previous one is put back before the
  // test ends.
  const HelpTopicHandler previous = SetHelpTopicHandler([&](UINT id) { asked.push_back(id); });
  TaskWizard wizard(TaskWizardVariant::NewTask, destination, job, 0, TailMakers());
  ScopedScriptedWindows<CMySheet, ScriptedWizardWindow> windows(journal, [&](CMySheet& sheet) {
    // Help is pressed before Next, so each page is asked about while it is active; the last Next
    // has no further page to go to.
    for (int page = 0; page < sheet.GetPageCount(); ++page) {
      sheet.PressHelp();
      sheet.PressNext();
    }
  });
  wizard.Run(0);
  SetHelpTopicHandler(previous);
  EXPECT_EQ(asked, (std::vector<UINT>{48486, 14, 30368, 30380, 30374, 30396, 151, 17}));
}

TEST_F(TaskWizardFlow, BackKeepsWhatWasStoredAndForgetsWhatWasAbandoned) {
  TaskWizard wizard(TaskWizardVariant::NewTask, destination, job, 0, TailMakers());
  // The casts are unchecked, so the positions must match the new-task order 48486, 14, 30368,
  // 30380, 30374, 30396: index 4 is 30374 and index 5 is 30396.
  auto& type = static_cast<CAddWizardPage20&>(*wizard.Pages()[4]);
  auto& target = static_cast<CAddWizardPage200&>(*wizard.Pages()[5]);
  const std::string stored = Windows("backups/kept.zip");
  ScopedScriptedWindows<CMySheet, ScriptedWizardWindow> windows(journal, [&](CMySheet& sheet) {
    while (sheet.GetActivePage() != &type) sheet.PressNext();
    type.m_nTypeChoice = 1;
    // Setting the member does not run the page's reaction to a click, so the handler is called by
    // hand.
    type.OnBackupTypeClicked();
    sheet.PressNext();
    target.m_strPath = stored;
    sheet.PressNext();  // stored; now on the schedule page
    sheet.PressBack();
    EXPECT_EQ(target.m_strPath, stored);
    // Typed but left with Back, which does not store it; the later return must show kept.zip
    // again.
    target.m_strPath = Windows("backups/abandoned.zip");
    sheet.PressBack();
    EXPECT_EQ(sheet.GetActivePage(), &type);
    EXPECT_EQ(type.m_nTypeChoice, 1);
    EXPECT_EQ(type.m_nProgressiveKind, 1);
    sheet.PressNext();
    EXPECT_EQ(sheet.GetActivePage(), &target);
    EXPECT_EQ(target.m_strPath, stored);
    sheet.PressCancel();
  });
  EXPECT_EQ(wizard.Run(0), IDCANCEL);
  // Cancelling does not undo what Next has stored: the destination is still kept.zip, and type
  // choice 1 has reached the job as m_nBackupType 2.
  EXPECT_EQ(destination.Text(), stored);
  EXPECT_EQ(job.m_nBackupType, 2);
}

TEST_F(TaskWizardFlow, OnlyAFinishCountsAsFinished) {
  EXPECT_EQ(TaskWizardResult(static_cast<int>(ID_WIZFINISH)), static_cast<int>(ID_WIZFINISH));
  EXPECT_EQ(TaskWizardResult(IDCANCEL), IDCANCEL);
  EXPECT_EQ(TaskWizardResult(-1), IDCANCEL);
  // No window to show it in: the sheet answers -1, the variant a cancel.
  const CMySheet::WindowFactory previous = CMySheet::SetWindowFactory({});
  TaskWizard wizard(TaskWizardVariant::ScheduleOnly, destination, job, 0, TailMakers());
  EXPECT_EQ(wizard.Run(0), IDCANCEL);
  // The factory belongs to the class, not to this wizard, so it is restored for later tests.
  CMySheet::SetWindowFactory(previous);
}

}  // namespace
}  // namespace harrowg9
