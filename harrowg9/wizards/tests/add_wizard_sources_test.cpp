// The task wizard's sources page: the source text, folder choices with specifications, drops,
// the dynamic folders, and what Next stores or refuses.
#include "harrowg9/wizards/add_wizard_sources.h"
#include "controls/folder_selection.h"
#include "harrowg9/wizards/dynamic_folder_dlg.h"
#include "harrowg9/wizards/password_dlg.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"
#include "wizard_test_fixture.h"

namespace harrowg9 {
namespace {

using namespace platform;
using Items = std::vector<std::string>;

class SourcesPage : public WizardTest {};

TEST(SourceText, ItemsAreTheQuotedTexts) {
  EXPECT_EQ(SplitSourceText("\"C:\\a\\*.*\" \"D:\\b.txt\""), (Items{"C:\\a\\*.*", "D:\\b.txt"}));
  EXPECT_EQ(SplitSourceText("C:\\a\\*.*"), Items{}) << "a text without quotes fills an empty list";
  // An item without its closing quote is dropped, whereas BuildSourceSummaryText still shows such
  // a text when it is the first source.
  EXPECT_EQ(SplitSourceText("\"C:\\a\" \"D:\\unclosed"), Items{"C:\\a"});
  EXPECT_EQ(JoinSourceItems({"C:\\a b\\*.*", "D:\\c"}), "\"C:\\a b\\*.*\" \"D:\\c\"");
}

TEST(SourceText, EveryFolderTakesEverySpecificationInTurn) {
  // Specifications form the outer loop and folders the inner one, so two of each give four items,
  // all *.doc before all *.xls. Blanks around a specification are trimmed, empty ones skipped, and
  // the backslash ending "D:\two\" is not doubled.
  EXPECT_EQ(FolderSelectionItems({"C:\\one", "D:\\two\\"}, " *.doc ; ; *.xls"),
            (Items{"C:\\one\\*.doc", "D:\\two\\*.doc", "C:\\one\\*.xls", "D:\\two\\*.xls"}));
  EXPECT_EQ(FolderSelectionItems({"C:\\one"}, " ; "), Items{});
}

// 0 means the path was added and -1 that it was already listed. The folder is compared without
// regard to case and after "\*.*" is appended, the form in which it is stored.
TEST(SourceText, ADroppedPathIsListedOnce) {
  Items items;
  EXPECT_EQ(AddDroppedSourceItem(items, "C:\\data", kDroppedFolder), 0);
  EXPECT_EQ(AddDroppedSourceItem(items, "c:\\DATA", kDroppedFolder), -1);
  EXPECT_EQ(AddDroppedSourceItem(items, "C:\\data\\a.txt", kDroppedFile), 0);
  EXPECT_EQ(AddDroppedSourceItem(items, "C:\\data\\a.txt", kDroppedFile), -1);
  EXPECT_EQ(items, (Items{"C:\\data\\*.*", "C:\\data\\a.txt"}));
}

TEST_F(SourcesPage, NextStoresTheListAndRefusesWhatCannotBeBackedUp) {
  // An old list and source kind are put in first, so the test can see that a refusal keeps the
  // list and that a successful Next replaces both.
  job.m_strSources = "\"C:\\old\\*.*\"";
  job.m_nSourceKind = kSourceKindSystemState;
  const struct {
    const char* name;
    Items items;
    const char* message;
  } refused[] = {
      {"empty", {}, "No source files and folders!"},
      {"system state", {"<SYSTEMSTATE>\\*.*"}, "does not support System State"},
      {"system state mixed", {"C:\\a\\*.*", "<SYSTEMSTATE>\\*.*"}, "cannot mix System State"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    // A new page for each row, so that items from one refusal cannot leak into the next.
    CAddWizardPage0 page(job);
    prompter->AnswerMessageBox(IDOK, c.message);
    EXPECT_EQ(Next(page, [&] { page.m_sourceItems = c.items; }), -1);
    EXPECT_EQ(job.m_strSources, "\"C:\\old\\*.*\"") << "a refused Next leaves the job's list whole";
  }
  CAddWizardPage0 page(job);
  EXPECT_EQ(Next(page,
                 [&] {
                   EXPECT_TRUE(page.m_bSourcesLocked);
                   page.m_sourceItems = {"C:\\a\\*.doc", "D:\\b.txt"};
                   page.m_bIncludeSubfolders = 1;
                 }),
            0);
  EXPECT_EQ(job.m_strSources, "\"C:\\a\\*.doc\" \"D:\\b.txt\"");
  EXPECT_EQ(job.m_bIncludeSubfolders, 1);
  // The system-state kind set at the start must not survive once ordinary files are stored.
  EXPECT_EQ(job.m_nSourceKind, kSourceKindUnset);
}

TEST_F(SourcesPage, ButtonsAddFilesAndDynamicFoldersAndRemoveTheSelection) {
  CAddWizardPage0 page(job);
  int okPresses = 0;
  // The runner plays the user: the first OnOK has no folder and must fail with a message, the
  // second succeeds with a token. The previous runner is put back at the end.
  const CDynamicFolderDlg::Runner previous = CDynamicFolderDlg::SetRunner([&](CDynamicFolderDlg& dialog) {
    EXPECT_FALSE(dialog.OnOK());  // nothing chosen yet
    dialog.m_strFolder = "<DOCUMENTS>";
    ++okPresses;
    return dialog.OnOK() ? IDOK : IDCANCEL;
  });
  // File dialog answers are used in order: the first call picks two files, the second picks a.txt
  // again.
  prompter->AnswerFileDialog({"C:\\data\\a.txt", "C:\\data\\b.txt"});
  prompter->AnswerFileDialog({"C:\\data\\a.txt"});
  prompter->AnswerMessageBox(IDOK, "Please select a folder.");
  prompter->AnswerMessageBox(IDOK, "There are no items selected to remove");
  OnPage(page, [&](CMySheet&) {
    page.OnSelectFiles();
    page.OnSelectFiles();
    EXPECT_EQ(page.m_strLastFolder, "C:\\data");
    page.OnDynamicFolders();
    // The file button lists a.txt twice, unlike a drop, which refuses a path already present.
    EXPECT_EQ(page.m_sourceItems, (Items{"C:\\data\\a.txt", "C:\\data\\b.txt", "C:\\data\\a.txt", "<DOCUMENTS>\\*.*"}));
    // Nothing is selected yet, so this call uses up the queued message and removes nothing.
    page.OnRemove();
    // Positions 0 and 2 are the two a.txt entries. Both refer to the list before removal, so
    // taking out the first must not shift the second.
    page.m_selectedItems = {0, 2};
    page.OnRemove();
    EXPECT_EQ(page.m_sourceItems, (Items{"C:\\data\\b.txt", "<DOCUMENTS>\\*.*"}));
  });
  CDynamicFolderDlg::SetRunner(previous);
  EXPECT_EQ(okPresses, 1);
}

TEST_F(SourcesPage, SelectFoldersCombinesEveryTickedFolderWithEverySpecification) {
  CAddWizardPage0 page(job);
  WriteProfileInt("Configuration", "UNC", 1);
  // Three visits to the folder window: two folders with two specifications, a folder with an empty
  // specification, and no selection. Only the first adds items, 2 x 2 = 4.
  std::vector<std::optional<FolderSelection>> answers{
      FolderSelection{"*.doc; *.xls", {"C:\\a", "\\\\srv\\docs\\x"}}, FolderSelection{"", {"C:\\b"}}, std::nullopt};
  std::size_t asked = 0;
  SetFolderSelectionWindow([&](const FolderSelectionRequest& request) {
    EXPECT_EQ(request.fileSpecs, "*.*");
    EXPECT_TRUE(request.unc);
    // at() throws if the window is asked for more often than there are answers.
    return answers.at(asked++);
  });
  OnPage(page, [&](CMySheet&) {
    for (std::size_t i = 0; i < answers.size(); ++i) page.OnSelectFolders();
  });
  // Passing an empty function takes the test's window away again, so later tests do not call a
  // lambda whose captured locals are gone.
  SetFolderSelectionWindow({});
  EXPECT_EQ(asked, answers.size());
  EXPECT_EQ(page.m_sourceItems,
            (Items{"C:\\a\\*.doc", "\\\\srv\\docs\\x\\*.doc", "C:\\a\\*.xls", "\\\\srv\\docs\\x\\*.xls"}));
}

TEST_F(SourcesPage, DynamicFoldersOfferEveryTokenAndNoWindowAddsNothing) {
  // The count is pinned, so adding or removing a token means changing this number too.
  EXPECT_EQ(CDynamicFolderDlg::Tokens().size(), 33u);
  EXPECT_EQ(CDynamicFolderDlg::Tokens().front(), "<SYSTEMSTATE>");
  CDynamicFolderDlg dialog;
  // No runner is set here, and without a window DoModal reports -1 rather than a choice.
  EXPECT_EQ(dialog.DoModal(), -1);
  CPasswordDlg password;
  EXPECT_EQ(password.DoModal(), -1);
}

}  // namespace
}  // namespace harrowg9
