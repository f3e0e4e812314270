// The task wizard's format, code and comment, and backup-type pages: what they show of the job
// and what their Next stores or refuses.
#include "harrowg9/wizards/add_wizard_code.h"
#include "harrowg9/wizards/add_wizard_format.h"
#include "harrowg9/wizards/add_wizard_type.h"
#include "platform/ui/message_box.h"
#include "wizard_test_fixture.h"

namespace harrowg9 {
namespace {

using namespace platform;

class OptionPages : public WizardTest {};

TEST_F(OptionPages, FormatPageShowsTheJobsFormatAndASystemStateJobTakesCopies) {
  job.m_nArchiveFormat = 1;
  CAddWizardPage00 format(job);
  EXPECT_EQ(Next(format, [&] {
              EXPECT_EQ(format.m_nFormat, 1);
              EXPECT_FALSE(format.m_bChoiceLocked);
              format.m_nFormat = 0;
            }),
            0);
  EXPECT_EQ(job.m_nArchiveFormat, 0);

  // The job still holds format 0 from the first half. For a system state job the page shows 2
  // instead and locks the choice, and a Next without any input stores that 2.
  job.m_nSourceKind = kSourceKindSystemState;
  CAddWizardPage00 locked(job);
  EXPECT_EQ(Next(locked, [&] {
              EXPECT_EQ(locked.m_nFormat, 2);
              EXPECT_TRUE(locked.m_bChoiceLocked);
            }),
            0);
  EXPECT_EQ(job.m_nArchiveFormat, 2);
}

TEST_F(OptionPages, CodePageKeepsTheJobsCodeAndRefusesMissingTexts) {
  job.m_strCode = "secret";
  job.m_bEncrypt = 1;
  CAddWizardPage2 keeps(job);
  // A blank code field means "unchanged" when the job already has a code, so Next passes and must
  // not overwrite "secret" with the empty text.
  EXPECT_EQ(Next(keeps, [&] { EXPECT_TRUE(keeps.m_strCode.empty()) << "the code is never shown"; }), 0);
  EXPECT_EQ(job.m_strCode, "secret");

  job.m_strCode.clear();
  // Encryption is still on from above but the stored code is gone, so the same blank field is now
  // refused.
  CAddWizardPage2 noCode(job);
  prompter->AnswerMessageBox(IDOK, "you must enter an encryption code");
  EXPECT_EQ(Next(noCode), -1);

  CAddWizardPage2 noComment(job);
  prompter->AnswerMessageBox(IDOK, "you must enter comment");
  EXPECT_EQ(Next(noComment,
                 [&] {
                   // A valid code gets the page past its first check, so the refusal comes from
                   // the missing comment. The code must still not reach the job, which means both
                   // texts are checked before either is stored.
                   noComment.m_strCode = "fresh";
                   noComment.m_bComment = 1;
                 }),
            -1);
  EXPECT_TRUE(job.m_strCode.empty()) << "a refused Next stores nothing";

  const std::string longest(CAddWizardPage2::kCommentLimit, 'c');
  CAddWizardPage2 full(job);
  EXPECT_EQ(Next(full,
                 [&] {
                   full.m_strCode = "fresh";
                   full.m_bComment = 1;
                   full.m_strComment = longest;
                 }),
            0);
  EXPECT_EQ(job.m_strCode, "fresh");
  EXPECT_EQ(job.m_strComment, longest);
  EXPECT_EQ(job.m_bComment, 1);
  CAddWizardPage2 tooLong(job);
  // One character over the limit. The code field can stay blank here because the Next before
  // stored "fresh".
  EXPECT_EQ(Next(tooLong, [&] { tooLong.m_strComment = longest + "c"; }), -1);
  EXPECT_EQ(job.m_strComment, longest) << "a longer comment is refused, never cut";
}

TEST_F(OptionPages, TypePageMapsChoicesToBackupTypes) {
  const struct {
    int stored;
    int choice;
    int kind;
  } shown[] = {{0, 0, -1}, {1, 1, 0}, {2, 1, 1}, {3, 1, 2}, {4, 2, -1}};
  for (const auto& c : shown) {
    SCOPED_TRACE(c.stored);
    job.m_nBackupType = c.stored;
    CAddWizardPage20 page(job);
    EXPECT_EQ(Next(page, [&] {
                EXPECT_EQ(page.m_nTypeChoice, c.choice);
                EXPECT_EQ(page.m_nProgressiveKind, c.kind);
              }),
              0);
    EXPECT_EQ(job.m_nBackupType, c.stored) << "Next without changes stores the same type";
  }
  job.m_nBackupType = 0;
  CAddWizardPage20 progressive(job);
  EXPECT_EQ(Next(progressive, [&] {
              progressive.m_nTypeChoice = 1;
              // Setting the field does not raise a click, so the handler is called by hand. It
              // leaves kind 1 selected, which Next stores as type 2.
              progressive.OnBackupTypeClicked();
            }),
            0);
  EXPECT_EQ(job.m_nBackupType, 2);
}

TEST_F(OptionPages, UpdatingBackupsOnMovedTargetsAskFirst) {
  const struct {
    const char* name;
    int remote, removable, format;
    bool warned;
  } cases[] = {
      {"FTP, ZIP", 1, 0, 0, true},
      {"FTP, copies", 1, 0, 2, false},
      {"removable, copies", 0, 1, 2, true},
      {"local disk", 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    job.m_nRemoteKind = c.remote;
    job.m_bRemovableTarget = c.removable;
    job.m_nArchiveFormat = c.format;
    // A warned row leaves the versions word at 1, so it is cleared before each row; otherwise a
    // row without a warning would find the 1 of the row before.
    job.m_nVersions = 0;
    CAddWizardPage20 page(job);
    // The answer is queued only where a question is due. With copies (format 2), FTP passes
    // without one but a removable target still asks.
    if (c.warned) prompter->AnswerTaskDialog({IDYES, 0, false}, "Function Not Supported");
    EXPECT_EQ(Next(page, [&] { page.m_nTypeChoice = 1; }), 0);
    EXPECT_EQ(job.m_nVersions, c.warned ? 1 : 0);
  }
  job.m_nRemoteKind = 1;
  job.m_nArchiveFormat = 0;
  job.m_nVersions = 0;
  CAddWizardPage20 refused(job);
  prompter->AnswerTaskDialog({IDNO, 0, false}, "Function Not Supported");
  // Answering No keeps the wizard on the page and leaves the versions word at 0, where Yes would
  // have set it to 1.
  EXPECT_EQ(Next(refused, [&] { refused.m_nTypeChoice = 1; }), -1);
  EXPECT_EQ(job.m_nVersions, 0);
}

}  // namespace
}  // namespace harrowg9
