// The restore wizard's pages without windows: page sequences, the session choice and its
// refusals, the selection text, the location and code checks, and the folder map.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/path_helpers.h"
#include "controls/help_topic.h"
#include "controls/shell_progress_dlg.h"
#include "controls/tests/sheet_test_support.h"
#include "harrowg9/tasks/path_macro_expansion.h"

#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "harrowg9/wizards/restore_code_page.h"
#include "harrowg9/wizards/restore_folder_map.h"
#include "harrowg9/wizards/restore_listings.h"
#include "harrowg9/wizards/restore_location_page.h"
#include "harrowg9/wizards/restore_selection.h"
#include "harrowg9/wizards/restore_start_page.h"
#include "harrowg9/wizards/restore_wizard.h"
#include "platform/base/file_lock.h"
#include "platform/base/files.h"

namespace harrowg9 {
namespace {

using Ids = std::vector<platform::UINT>;

TEST(RestorePageSequence, FollowsTheStartTheKindAndTheCode) {
  // The four pages that close each full sequence. Only the start page 30370 and the code page
  // 30371 in front of them vary, and kind 8 drops these four, which can leave no page at all.
  const Ids rest = {30316, 30317, 30383, 30377};
  const auto with = [&rest](Ids first) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
  };
  struct Case {
    RestoreStart start;
    int kind;
    bool encrypted;
    Ids pages;
  } cases[] = {
      {RestoreStart::kTask, 0, false, with({30370})},
      {RestoreStart::kTask, 0, true, with({30370, 30371})},
      {RestoreStart::kCatalog, 0, false, rest},
      {RestoreStart::kCatalog, 0, true, with({30371})},
      {RestoreStart::kArchiveFile, 0, false, with({30371})},
      {RestoreStart::kTask, 8, false, {30370}},
      {RestoreStart::kTask, 8, true, {30370, 30371}},
      {RestoreStart::kCatalog, 8, false, {}},
      {RestoreStart::kCatalog, 8, true, {30371}},
  };
  // The pointer difference prints the row's index when a comparison fails.
  for (const Case& each : cases)
    EXPECT_EQ(RestorePageSequence(each.start, each.kind, each.encrypted), each.pages) << &each - cases;
}

// The selection text depends only on the archive and the position, so the entry itself stays
// empty.
SelectableEntry EntryOf(int archive, int position) { return {archive, position, {}}; }

TEST(RestoreSelection, CountsPositionsPerArchiveWithOneSemicolonPerBoundary) {
  const std::vector<SelectableEntry> twoArchives = {EntryOf(0, 0), EntryOf(0, 1), EntryOf(0, 2), EntryOf(1, 0),
                                                    EntryOf(1, 1)};
  std::string text;
  int count = 0;
  // Positions start again at 0 in each archive. Of archive 0 the entries 0 and 2 are taken, giving
  // "0|2|"; the boundary adds ";"; of archive 1 only entry 1 is taken, giving "1|".
  ASSERT_EQ(BuildRestoreSelection(twoArchives, {true, false, true, false, true}, text, count), 1);
  EXPECT_EQ(text, "0|2|;1|");
  EXPECT_EQ(count, 3);
  // An archive that lists nothing still counts as a boundary.
  const std::vector<SelectableEntry> thirdOnly = {EntryOf(0, 0), EntryOf(2, 0), EntryOf(2, 1)};
  // Only the last entry is chosen, position 1 of archive 2. Archive 0 has nothing chosen and
  // archive 1 lists nothing, yet each still gives its semicolon, so that the restore can count
  // archives by them.
  ASSERT_EQ(BuildRestoreSelection(thirdOnly, {false, false, true}, text, count), 1);
  EXPECT_EQ(text, ";;1|");
  // With nothing chosen the result is 0 and the count is set back to 0, not left at the 1 of the
  // call before.
  EXPECT_EQ(BuildRestoreSelection(twoArchives, std::vector<bool>(5, false), text, count), 0);
  EXPECT_EQ(count, 0);
}

TEST(RestoreSelection, ShownTextsOfNamesSizesAndNameOnlyEntries) {
  // With 1 as the second argument the stored form is turned back into a Windows path: "C_" becomes
  // "C:" and a leading "__" becomes the two backslashes of a share. With 0 the name stays as
  // stored.
  EXPECT_EQ(ShownEntryName("C_\\Data\\a.txt", 1), "C:\\Data\\a.txt");
  EXPECT_EQ(ShownEntryName("__server\\share\\a.txt", 1), "\\\\server\\share\\a.txt");
  EXPECT_EQ(ShownEntryName("C_\\Data\\a.txt", 0), "C_\\Data\\a.txt");
  ArchiveEntry entry;
  entry.uncompressedSize = 1234567;
  EXPECT_EQ(ShownEntrySize(entry), "1,234,567");
  // 5 GiB does not fit in 32 bits, so this fails if the size is narrowed anywhere on its way to
  // the text.
  entry.uncompressedSize = 5ull << 30;
  EXPECT_EQ(ShownEntrySize(entry), "5,368,709,120");
  // The entry keeps its 5 GiB size, so the blank text comes from the method alone.
  entry.method = kEntryMethodNameOnly;
  EXPECT_EQ(ShownEntrySize(entry), "");
  EXPECT_EQ(ShownEntryDate(entry), "");
}

TEST(RestoreFolderMap, MapsOneComponentOfEachMacroThatMovedAndSkipsBadTokens) {
  // The test's home is its own; the documents folder exists once made.
  std::filesystem::create_directories(std::string(std::getenv("HOME")) + "/Documents");
  const std::string here = ExpandPathMacros("<DOCUMENTS>");
  // If the macro did not expand on this machine, there would be no present folder to compare the
  // recorded one with, and the checks below would mean nothing.
  ASSERT_NE(here, "<DOCUMENTS>");
  const std::string moved = "\"<DOCUMENTS>|C:\\Users\\old\"";
  // A token joins a macro and the path recorded for it with "|". Here the recorded path ends in
  // "old" and the present folder in "Documents", which gives the one pair "old" to "Documents";
  // the plain path beside it is skipped.
  std::unique_ptr<FolderMap> map = ParseFolderMap(" " + moved + " \"C:\\Plain\"");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->size(), 1u);
  EXPECT_EQ(map->at("old"), "Documents");
  struct Case {
    const char* sources;
  } none[] = {
      {"\"C:\\Plain\" \"D:\\Other\""},                   // no "|" at all
      {"\"<DOCUMENTS>|C:\\Users\\old\\My Documents"},    // the quote never closes
      {"\"<DOCUMENTS>C:\\Users\\old\\Docs\" \"a|b\""},   // no "|" in the macro token; "a" holds no macro
      {"\"<DOCUMENTS>|C:\\Users\\old\\..\""},            // a recorded name that climbs
  };
  // A text that maps nothing gives a null pointer, not an empty map, so callers test the pointer
  // before using it.
  for (const Case& each : none) EXPECT_FALSE(ParseFolderMap(each.sources)) << each.sources;
  // A recorded path that is this machine's path maps nothing.
  EXPECT_FALSE(ParseFolderMap("\"<DOCUMENTS>|" + here + "\""));
}

class RestorePagesTest : public test::TaskTreeTest {
 protected:
  void TearDown() override {
    // An answer left over means that a message the test expected was never shown. This is checked
    // before the base class tears down.
    EXPECT_EQ(prompter_->PendingAnswers(), 0u);
    TaskTreeTest::TearDown();
  }
  // A progressive task that keeps every version, with its sessions' catalogs.
  void WriteSet(const std::vector<std::string>& catalogs, const std::vector<std::string>& listed) {
    WriteScript("T", {1, 5});
    std::filesystem::create_directories(posixFolder_ + "/Sets/T");
    std::string list;
    // Each name in the job file's list ends with "|", the last one too. A name in `listed` that
    // has no counterpart in `catalogs` becomes a session whose catalog file is missing.
    for (const std::string& name : listed) list += name + "|";
    for (const std::string& name : catalogs) WriteCatalog("T", name);
    WriteJobFile("T", list);
    // The script, the catalogs and the job file must be on disk by now: the tree is filled from
    // them, and the task item can be found only in the loaded tree.
    tree_.LoadAllTasks();
    taskItem_ = tree_.FindTaskItem("T");
    info_ = ReadTaskScriptInfo(MakeTaskScriptPath("T"));
    ASSERT_TRUE(info_);
    data_.Reset();
    data_.taskName = "T";
  }
  CharrowgleamTreeView tree_{0};
  platform::HTREEITEM taskItem_ = 0;
  std::unique_ptr<TaskScriptInfo> info_;
  ExtractWizardData data_;
};

TEST_F(RestorePagesTest, AnEmptySessionListShowsNoRowAndNextAsksForOne) {
  WriteSet({}, {});
  CExtractStartPage page(data_, info_.get(), &tree_, taskItem_);
  page.OnInitDialog();
  EXPECT_TRUE(page.Rows().rows.empty());
  prompter_->AnswerMessageBox(platform::IDOK, "Select an item to restore");
  EXPECT_EQ(page.OnWizardNext(), -1);
}

TEST_F(RestorePagesTest, AGroupedSetWithAMissingCatalogIsRefusedButItsGoodSessionIsTaken) {
  WriteSet({"T1.zif", "T3.zif"}, {"T1.zif", "T2.zif", "T3.zif"});
  CExtractStartPage page(data_, info_.get(), &tree_, taskItem_);
  page.OnInitDialog();
  const SessionRows& rows = page.Rows();
  ASSERT_TRUE(rows.grouped);
  // The group row comes first and the three sessions follow, so row n is the nth listed name: row
  // 2 is T2.zif, which was listed but never written.
  ASSERT_EQ(rows.rows.size(), 4u);
  EXPECT_EQ(rows.rows[0].name, "Backup Set");
  EXPECT_EQ(page.m_nChosenRow, 0) << "the group row is selected";
  EXPECT_EQ(rows.rows[1].statusId, 44101u);
  EXPECT_EQ(rows.rows[2].state, kSessionMissing);
  EXPECT_EQ(rows.rows[2].statusId, 44099u);
  // The group row stands for the whole set, so one missing catalog is enough to refuse it, and
  // nothing of the set may be left in the shared data.
  prompter_->AnswerMessageBox(platform::IDOK, "Some of catalogs for this task cannot be used to restore.");
  EXPECT_EQ(page.OnWizardNext(), -1);
  EXPECT_EQ(data_.sessionCount, 0);
  // Row 3 is T3.zif, whose catalog is there. Chosen by itself it does not depend on the missing
  // T2.zif.
  page.m_nChosenRow = 3;
  EXPECT_EQ(page.OnWizardNext(), 0);
  EXPECT_EQ(data_.sessionCount, 1);
  EXPECT_EQ(data_.catalogPath, MakeBackupSetFilePath("T", "T3.zif"));
  prompter_->AnswerMessageBox(platform::IDOK, "This backup cannot be restored automatically.");
  page.m_nChosenRow = 2;
  // Finish refuses the same choice as Next would, but says so with FALSE where Next returns -1.
  // The listing taken by the successful Next above has to be dropped as well.
  EXPECT_EQ(page.OnWizardFinish(), platform::FALSE);
  EXPECT_TRUE(data_.sessionListings.empty()) << "a refused choice leaves no listings behind";
}

TEST_F(RestorePagesTest, AWholeSetGivesEveryListingInRowOrder) {
  WriteSet({"T1.zif", "T2.zif"}, {"T1.zif", "T2.zif"});
  CExtractStartPage page(data_, info_.get(), &tree_, taskItem_);
  page.OnInitDialog();
  ASSERT_EQ(page.OnWizardNext(), 0);
  EXPECT_EQ(data_.sessionCount, 2);
  EXPECT_EQ(data_.sessionArchives, (std::vector<std::string>{"T1.zif", "T2.zif"}));
  ASSERT_EQ(data_.sessionListings.size(), 2u);
  // The wizard's data refers to the very listing that the tree's catalog holds, so the two are
  // compared by identity.
  EXPECT_EQ(data_.sessionListings[1], tree_.FindCatalogByPath(taskItem_, "T2.zif")->m_pArchiveListing);
  // Although two sessions are taken, the catalog path names only the first of them.
  EXPECT_EQ(data_.catalogPath, MakeBackupSetFilePath("T", "T1.zif"));
}

TEST_F(RestorePagesTest, ALockedOrEmptyCatalogCannotBeRestored) {
  WriteSet({"T1.zif", "T2.zif"}, {"T1.zif", "T2.zif", "T4.zif"});
  // T4.zif was listed but not written by WriteSet. Created here with no bytes, it counts as empty
  // rather than missing.
  hgtest::WriteFile(posixFolder_ + "/Sets/T/T4.zif", "");
  // Opened with share mode 0 and then locked, the file stays held while OnInitDialog reads the
  // catalogs, which is when each row gets its state.
  const platform::FileHandle held = platform::CreateFile(MakeBackupSetFilePath("T", "T2.zif"), platform::GENERIC_READ,
                                                         0, platform::OPEN_EXISTING, 0);
  ASSERT_TRUE(platform::LockWholeFile(held, true));
  CExtractStartPage page(data_, info_.get(), &tree_, taskItem_);
  page.OnInitDialog();
  // The handle can go now because the rows keep the state they were given: Next below still
  // refuses row 2 as locked.
  platform::CloseHandle(held);
  const SessionRows& rows = page.Rows();
  ASSERT_EQ(rows.rows.size(), 4u);
  EXPECT_EQ(rows.rows[2].state, kSessionLocked);
  EXPECT_EQ(rows.rows[2].statusId, 44102u);
  EXPECT_EQ(rows.rows[3].state, kSessionEmpty);
  EXPECT_EQ(rows.rows[3].statusId, 44100u);
  prompter_->AnswerMessageBox(platform::IDOK, "This backup cannot be restored automatically.");
  page.m_nChosenRow = 2;
  EXPECT_EQ(page.OnWizardNext(), -1);
}

TEST_F(RestorePagesTest, EveryPageAsksForTheHelpTopicOfItsTemplate) {
  WriteSet({"T1.zif"}, {"T1.zif"});
  std::vector<platform::UINT> asked;
  // The help handler is shared by the whole program, so the previous one is kept and put back
  // after the run; the lambda refers to a local of this test.
  const HelpTopicHandler previous = SetHelpTopicHandler([&](platform::UINT id) { asked.push_back(id); });
  // The wizard takes over the script info here, so `info_` is empty from this line on.
  RestoreWizard wizard({&tree_, 0, taskItem_}, std::move(info_), MakeTaskScriptPath("T"), "T", nullptr);
  harrowg9::Journal journal;
  // The callback plays the user while Run is under way: it activates each page in turn, presses
  // Help on it, and ends the wizard with Cancel, which is why Run returns IDCANCEL.
  ScopedScriptedWindows<CMySheet, ScriptedWizardWindow> windows(journal, [&](CMySheet& sheet) {
    for (int page = 0; page < sheet.GetPageCount(); ++page) {
      sheet.SetActivePage(page);
      sheet.PressHelp();
    }
    sheet.PressCancel();
  });
  EXPECT_EQ(wizard.Run(), platform::IDCANCEL);
  SetHelpTopicHandler(previous);
  // These are the pages of a start on a task without a code, in their order; 30371 is absent
  // because the task is not encrypted.
  EXPECT_EQ(asked, (Ids{30370, 30316, 30317, 30383, 30377}));
}

TEST_F(RestorePagesTest, TheLocationPageRefusesNoFolderAFileAndAnOverlongPath) {
  WriteSet({"T1.zif"}, {"T1.zif"});
  CExtractWizardPage2 page(data_, info_.get(), taskItem_);
  page.OnInitDialog();
  ASSERT_EQ(page.OnSetActive(), platform::TRUE);
  EXPECT_FALSE(page.m_bOriginalAllowed) << "the catalog records no attached-file block";
  // Choice 0 is the original place, which is not allowed here, so the page moves to choice 1, a
  // folder given by the user.
  EXPECT_EQ(page.m_nChoice, 1);
  hgtest::WriteFile(posixFolder_ + "/file.txt", "x");
  struct Case {
    std::string folder;
    std::string message;
  } refused[] = {
      {"", "Please enter a destination folder, or click 'Browse' to browse for one."},
      {Windows("file.txt"), "The specified folder '" + posixFolder_ + "/file.txt' already exists as a file"},
      {Windows(std::string(300, 'x')), "Please enter a destination folder"},
  };
  for (const Case& each : refused) {
    prompter_->AnswerMessageBox(platform::IDOK, each.message);
    page.m_strFolder = each.folder;
    EXPECT_EQ(page.OnWizardNext(), -1) << each.folder;
    // A refusal must leave the restore kind at 0, so that no later step finds a target that was
    // never accepted.
    EXPECT_EQ(data_.restoreKind, 0);
  }
  // This folder does not exist yet, and unlike a path that names a file it is accepted.
  page.m_strFolder = Windows("new\\folder");
  page.m_bRestorePathNames = 0;
  EXPECT_EQ(page.OnWizardNext(), 0);
  EXPECT_EQ(data_.restoreKind, 2);
  EXPECT_EQ(data_.targetFolder, Windows("new\\folder"));
  EXPECT_EQ(data_.keepFolderStructure, 0);
}

TEST_F(RestorePagesTest, TheCodePageTakesOnlyTheTasksCodeLetterForLetter) {
  WriteScript("E");
  TaskScriptInfo info;
  // The length is kept beside the text and has to match it: "Secret" has 6 characters.
  info.codeLength = 6;
  info.code = "Secret";
  CExtractWizardPage4 page(data_, &info);
  // The three wrong codes are nothing, the right letters in the wrong case, and the right code cut
  // by one. The last one fails only if the lengths are compared too, not just the typed
  // characters.
  for (const char* wrong : {"", "secret", "Secre"}) {
    prompter_->AnswerMessageBox(platform::IDOK, "Wrong Password!");
    page.m_strCode = wrong;
    EXPECT_EQ(page.OnWizardNext(), -1) << wrong;
  }
  page.m_strCode = "Secret";
  EXPECT_EQ(page.OnWizardNext(), 0);
  EXPECT_EQ(data_.decryptionCode, "Secret");
  // Started on an archive file, any code goes on to the restore.
  CExtractWizardPage4 onFile(data_, nullptr);
  onFile.m_strCode = "anything";
  EXPECT_EQ(onFile.OnWizardNext(), 0);
  EXPECT_EQ(data_.decryptionCode, "anything");
}

}  // namespace
}  // namespace harrowg9

namespace harrowg9 {
namespace {

// A progress window whose user presses Cancel once the catalog's file list is being read.
class CancelOnCatalogLine : public ProgressWindow {
 public:
  CancelOnCatalogLine(std::string catalog, bool& stopped) : catalog_(std::move(catalog)), stopped_(stopped) {}
  void SetTitle(const std::string&) override {}
  void SetCancelMessage(const std::string&) override {}
  void SetLine(int line, const std::string& text, bool) override { cancelled_ |= line == 2 && text == catalog_; }
  bool Start(platform::HWND, bool) override { return true; }
  void SetProgress(platform::DWORD, platform::DWORD) override {}
  bool HasUserCancelled() override { return cancelled_; }
  void Stop() override { stopped_ = true; }

 private:
  std::string catalog_;
  // A reference to the test's own variable, because the window is gone by the time the test looks;
  // the variable must outlive the window.
  bool& stopped_;
  bool cancelled_ = false;
};

// A catalog without entries, its archive, and its file-list block: the entries come from the
// archive while it is there, then as name-only rows from the block; a block without names fails.
TEST_F(RestorePagesTest, ListingsFallBackFromTheCatalogToTheArchiveToTheFileList) {
  if (!hgtest::HaveProgram("zip")) hgtest::PeerMissing("zip");
  hgtest::WriteFile(posixFolder_ + "/src/one.txt", "1");
  hgtest::WriteFile(posixFolder_ + "/src/two.txt", "22");
  ASSERT_EQ(hgtest::RunShell("cd " + hgtest::ShellQuote(posixFolder_ + "/src") + " && zip -q ../set.zip one.txt two.txt"), 0);
  std::filesystem::create_directories(posixFolder_ + "/Sets/T");
  const std::string catalog = MakeBackupSetFilePath("T", "T1.zif");
  const auto writeCatalog = [&](const std::string& files) {
    ArchiveListing stored;
    stored.archivePath = Windows("set.zip");
    // Only the file-list block is filled and no entries are added, so a load of this catalog has
    // to find the names elsewhere. WriteZif writes the block out before it is deleted here.
    stored.blockA = new ListingBlock(files.begin(), files.end());
    stored.blockASize = static_cast<std::uint32_t>(files.size());
    stored.runCounter1 = 3;
    stored.runCounter2 = 5;
    ASSERT_EQ(WriteZif(catalog, stored, 0, false, nullptr), 1);
    delete stored.blockA;
  };
  const auto freshListing = [&] {
    // Each load gets a new listing and reset data, so that entries from an earlier load cannot
    // make a later one pass.
    std::shared_ptr<ArchiveListing> listing = NewArchiveListing();
    listing->archivePath = Windows("set.zip");
    listing->entriesPresent = 1;
    data_.Reset();
    data_.taskName = "T";
    data_.catalogPath = catalog;
    data_.sessionCount = 1;
    data_.sessionListings = {listing};
    return listing;
  };
  writeCatalog("[Files]\r\nC:\\Data\\one.txt=1\r\nC:\\Data\\two.txt=2\r\n");

  std::shared_ptr<ArchiveListing> listing = freshListing();
  ASSERT_EQ(LoadRestoreListings(data_, 0), 1);
  std::vector<SelectableEntry> rows = ListSelectableEntries(data_);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::string(rows[1].entry.name.data()), "two.txt");
  // The size 2 is that of "22" in the archive. The file-list block has no sizes to show, so this
  // proves where the rows came from.
  EXPECT_EQ(ShownEntrySize(rows[1].entry), "2");

  // With the archive gone, the names can come only from the block, which holds full recorded paths
  // instead of the archive's short names.
  std::filesystem::remove(posixFolder_ + "/set.zip");
  listing = freshListing();
  ASSERT_EQ(LoadRestoreListings(data_, 0), 1);
  rows = ListSelectableEntries(data_);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::string(rows[0].entry.name.data()), "C:\\Data\\one.txt");
  EXPECT_EQ(ShownEntrySize(rows[0].entry), "") << "a name-only row shows no size";
  EXPECT_NE(data_.attachedFileBlock, nullptr) << "the block goes on to the restore";
  EXPECT_EQ(data_.catalogWordA, 3) << "so do the catalog's first and last volume";
  EXPECT_EQ(data_.catalogWordB, 5);

  // The section header alone gives no names. As the archive is gone too, the load has nothing left
  // to fall back on and returns 0.
  writeCatalog("[Files]\r\n");
  listing = freshListing();
  EXPECT_EQ(LoadRestoreListings(data_, 0), 0);
  EXPECT_EQ(listing->entryBlock, nullptr) << "nothing half-filled";

  // Cancel pressed while the names load: the load fails, the names are dropped, the window goes.
  writeCatalog("[Files]\r\nC:\\Data\\one.txt=1\r\n");
  listing = freshListing();
  bool stopped = false;
  // The factory puts the cancelling window in place of the usual one and, being shared, is set
  // back right after the load. The archive is still missing, so this load reaches the block's
  // names, where the Cancel has to take effect.
  const auto previous = CShellProgressDlg::SetWindowFactory(
      [&] { return std::make_unique<CancelOnCatalogLine>(catalog, stopped); });
  EXPECT_EQ(LoadRestoreListings(data_, 0), 0);
  CShellProgressDlg::SetWindowFactory(previous);
  EXPECT_EQ(listing->entryBlock, nullptr) << "a cancelled load keeps no name-only rows";
  EXPECT_TRUE(stopped);
}

}  // namespace
}  // namespace harrowg9
