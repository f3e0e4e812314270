// Finding a file's copies in every session of every task after real backup runs, and the row
// commands on them: copy into a folder and put back at the recorded path, with the paths that
// must never be written to.
#include "harrowg9/views/previous_versions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "common/preview_host.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/engine/tests/backup_run_fixture.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/listed_entry_texts.h"
#include "harrowg9/views/previous_version_commands.h"
#include "harrowg9/views/restore_to_original.h"
#include "harrowg9/views/tests/list_view_fixture.h"
#include "platform/base/display_path.h"
#include "platform/base/drive_table.h"
#include "platform/base/path_map.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;

// Two tasks backed up from the same sources: Alpha twice (a version each), Beta once.
class PreviousVersionsTest : public test::BackupRunTest {
 protected:
  void SetUp() override {
    test::BackupRunTest::SetUp();
    WriteTask("Alpha", test::TypeAndVersions(0, 1));
    WriteTask("Beta", test::TypeAndVersions(0, 1));
    Run("Alpha");
    Run("Alpha");
    Run("Beta");
    // A task that never ran has no job file.
    WriteTask("Gamma", test::TypeAndVersions(0, 1));
    tree_.LoadAllTasks();
  }
  std::string Recorded() const { return Windows("src\\a.txt"); }
  // The session archive a row names, on this machine.
  static std::string ArchiveOf(const PreviousVersionRow& row) { return platform::ToPosixPath(row.location); }
  static std::string StoredName(const FileListItemText& item) {
    return EntryName(ListedEntry(*item.record->m_pArchiveListing, item.entryIndex));
  }
  // Every file below the test's folder, for checks that nothing was written.
  std::vector<std::string> AllFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(posixFolder_))
      if (entry.is_regular_file()) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
  }
};

TEST_F(PreviousVersionsTest, EverySessionOfEveryTaskThatHoldsThePathGivesARow) {
  std::vector<PreviousVersionRow> rows = FindPreviousVersions(tree_, Recorded());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(MatchingFilesText(rows.size()), "Matching files: 3");
  std::vector<std::string> tasks;
  for (const PreviousVersionRow& row : rows) {
    tasks.push_back(row.item.taskName);
    EXPECT_EQ(row.name, "a.txt");
    EXPECT_FALSE(row.dateText.empty());
    EXPECT_TRUE(fs::exists(ArchiveOf(row))) << row.location;
    EXPECT_EQ(row.item.record->m_pArchiveListing->archivePath, row.location);
  }
  EXPECT_EQ(tasks, (std::vector<std::string>{"Alpha", "Alpha", "Beta"}));
  EXPECT_NE(rows[0].location, rows[1].location);

  // The recorded path is matched exactly: another letter case finds nothing.
  std::string otherCase = Recorded();
  otherCase.replace(otherCase.size() - 5, 5, "A.TXT");
  EXPECT_TRUE(FindPreviousVersions(tree_, otherCase).empty());
  EXPECT_TRUE(FindPreviousVersions(tree_, Windows("src\\missing.txt")).empty());

  // A catalog cut in half is skipped; the others still answer.
  const std::string cut = platform::ToPosixPath(rows[1].item.catalogPath);
  fs::resize_file(cut, fs::file_size(cut) / 2);
  rows = FindPreviousVersions(tree_, Recorded());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].item.taskName, "Beta");
}

// The rows keep their sessions' records: a reload of every task frees none of them.
TEST_F(PreviousVersionsTest, RowsKeepTheirSessionsWhenTheTreeIsLoadedAgain) {
  const std::vector<PreviousVersionRow> rows = FindPreviousVersions(tree_, Recorded());
  ASSERT_EQ(rows.size(), 3u);
  tree_.LoadAllTasks();
  for (const PreviousVersionRow& row : rows) EXPECT_EQ(StoredName(row.item).substr(StoredName(row.item).size() - 5), "a.txt");
}

TEST_F(PreviousVersionsTest, CopyPutsTheSessionsFileIntoTheChosenFolder) {
  if (!hgtest::HaveProgram("unzip")) GTEST_SKIP() << "unzip reads the archive";
  const std::vector<PreviousVersionRow> rows = FindPreviousVersions(tree_, Recorded());
  ASSERT_EQ(rows.size(), 3u);
  const std::string destination = hgtest::MakeTempDir("copy");
  prompter_->AnswerFolder(platform::ToWindowsPath(destination));
  prompter_->AnswerMessageBox(platform::IDOK, "is successfully copied");
  CopyPreviousVersion(rows[2].item, 0);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  const std::string expected = hgtest::ShellOutput("unzip -p " + hgtest::ShellQuote(ArchiveOf(rows[2])) + " " +
                                                   hgtest::ShellQuote(posixFolder_.substr(1) + "/src/a.txt"));
  EXPECT_EQ(expected, "hello\n");
  EXPECT_EQ(hgtest::ReadFile(destination + "/a.txt"), expected);
}

TEST_F(PreviousVersionsTest, RestorePutsTheFileBackAtItsRecordedPath) {
  const std::vector<PreviousVersionRow> rows = FindPreviousVersions(tree_, Recorded());
  ASSERT_EQ(rows.size(), 3u);
  fs::remove(posixFolder_ + "/src/a.txt");
  prompter_->AnswerMessageBox(platform::IDOK, "Successfully restore file '" + platform::ToPosixPath(Recorded()) + "'");
  RestoreEntryToOriginalPlace(rows[0].item, 0);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  EXPECT_EQ(hgtest::ReadFile(posixFolder_ + "/src/a.txt"), "hello\n");

  // A changed file is replaced whole.
  WriteSource("a.txt", "a much longer text than the one backed up\n");
  prompter_->AnswerMessageBox(platform::IDOK, "Successfully restore file");
  RestoreEntryToOriginalPlace(rows[1].item, 0);
  EXPECT_EQ(hgtest::ReadFile(posixFolder_ + "/src/a.txt"), "hello\n");
}

// A recorded path that climbs out with ".." or names a drive this machine lacks is refused:
// the file goes nowhere and the temporary copy stays where the extraction put it.
TEST_F(PreviousVersionsTest, RecordedPathsOutsideThisMachinesFormAreRefused) {
  const std::vector<PreviousVersionRow> rows = FindPreviousVersions(tree_, Recorded());
  ASSERT_EQ(rows.size(), 3u);
  const std::string stored = StoredName(rows[2].item);
  const std::string catalog = rows[2].item.catalogPath;
  for (const std::string& recorded :
       {Windows("src\\..\\..\\escaped.txt"), std::string("Q:\\nowhere\\escaped.txt"), std::string("relative\\escaped.txt")}) {
    SCOPED_TRACE(recorded);
    ArchiveListing* read = LoadZifListing(catalog, false, true);
    ASSERT_NE(read, nullptr);
    const std::string list = "[Files]\r\n" + stored + "=" + recorded + "\r\n";
    delete read->blockA;
    read->blockA = new ListingBlock(list.begin(), list.end());
    read->blockASize = static_cast<std::uint32_t>(list.size());
    ASSERT_EQ(WriteZif(catalog, *read, read->addOn, false, nullptr), 1);
    DeleteArchiveListing(read);

    const std::vector<std::string> before = AllFiles();
    prompter_->AnswerMessageBox(platform::IDOK, "Failed to restore file '" + platform::ToDisplayPath(recorded) + "'");
    RestoreEntryToOriginalPlace(rows[2].item, 0);
    EXPECT_EQ(prompter_->PendingAnswers(), 0u);
    std::vector<std::string> added;
    for (const std::string& file : AllFiles())
      if (!std::binary_search(before.begin(), before.end(), file)) added.push_back(file);
    // Only the temporary copy is new.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].rfind(posixFolder_ + "/Temp/", 0), 0u) << added[0];
    EXPECT_FALSE(fs::exists(posixFolder_ + "/escaped.txt"));
  }
}

// Without a file list in the catalog nothing says where the file came from.
TEST_F(PreviousVersionsTest, ACatalogWithoutItsFileListCannotLocateTheFile) {
  const std::vector<PreviousVersionRow> rows = FindPreviousVersions(tree_, Recorded());
  ASSERT_EQ(rows.size(), 3u);
  ArchiveListing* read = LoadZifListing(rows[0].item.catalogPath, false, true);
  ASSERT_NE(read, nullptr);
  delete read->blockA;
  read->blockA = nullptr;
  read->blockASize = 0;
  ASSERT_EQ(WriteZif(rows[0].item.catalogPath, *read, read->addOn, false, nullptr), 1);
  DeleteArchiveListing(read);
  fs::remove(posixFolder_ + "/src/a.txt");
  prompter_->AnswerMessageBox(platform::IDOK, "The backup information is not available to locate the file.");
  RestoreEntryToOriginalPlace(rows[0].item, 0);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  EXPECT_FALSE(fs::exists(posixFolder_ + "/src/a.txt"));
}

// Preview hands the extracted copy to the main window the viewer settings name.
TEST_F(PreviousVersionsTest, PreviewHandsTheCopyToThePreviewPane) {
  const std::vector<PreviousVersionRow> rows = FindPreviousVersions(tree_, Recorded());
  ASSERT_EQ(rows.size(), 3u);
  std::vector<platform::WPARAM> commands;
  const platform::HWND frame = platform::CreateMessageTarget(
      [&](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM) {
        if (message == platform::WM_COMMAND) commands.push_back(wParam);
        return platform::LRESULT{0};
      });
  auto settings = std::make_unique<ViewerSettingsBlock>();  // value-initialised: all zero
  settings->OwnerWindow = frame;
  ViewerSettingsBlock* const before = std::exchange(PreviewHost().settings, settings.get());
  PreviewPreviousVersion(rows[1].item, 0);
  PreviewHost().settings = before;
  platform::DestroyMessageTarget(frame);
  EXPECT_EQ(commands, std::vector<platform::WPARAM>{ID_PREVIEW_SET_FILE});
  const std::string shown = settings->CurrentFilePath;
  EXPECT_NE(shown.find("Preview"), std::string::npos) << shown;
  EXPECT_EQ(hgtest::ReadFile(platform::ToPosixPath(shown)), "hello\n");
}

TEST(RestorablePathTest, OnlyAbsolutePathsOfThisMachineWithoutParentParts) {
  const std::string root = platform::ToWindowsPath(hgtest::MakeTempDir("paths"));
  struct Case {
    std::string path;
    bool restorable;
  };
  const Case cases[] = {
      {root + "\\a.txt", true},
      {root + "\\..\\a.txt", false},
      {root + "\\sub\\..", false},
      {root + "\\a..b.txt", true},
      {"a.txt", false},
      {"\\a.txt", false},
      {root + "\\" + std::string(33000, 'x'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsRestorablePath(c.path), c.restorable) << c.path.substr(0, 80);
  for (char letter = 'Z'; letter > 'C'; --letter) {
    if (platform::FindDrive(letter)) continue;
    EXPECT_FALSE(IsRestorablePath(std::string(1, letter) + ":\\a.txt")) << letter;
    break;
  }
}

// A listing whose names carry their drive gives the path back without the catalog's file list.
TEST(OriginalPathTest, DriveEncodedNamesAreUndone) {
  std::shared_ptr<ArchiveListing> listing =
      test::MakeEntryListing({{"C_\\Data\\a.txt"}, {"__server\\share\\b.txt"}, {"x"}}, "D:\\Sets\\C_Data.hgz");
  listing->plainCopy = 1;
  FileListItemText item{test::MakeRecord(listing), "Docs", "D:\\Sets\\C_Data.zif", 0};
  bool noFileList = true;
  EXPECT_EQ(OriginalPathOfEntry(item, noFileList), "C:\\Data\\a.txt");
  EXPECT_FALSE(noFileList);
  item.entryIndex = 1;
  EXPECT_EQ(OriginalPathOfEntry(item, noFileList), "\\\\server\\share\\b.txt");
  item.entryIndex = 2;
  EXPECT_EQ(OriginalPathOfEntry(item, noFileList), "x");
  item.entryIndex = 3;  // past the entries
  EXPECT_EQ(OriginalPathOfEntry(item, noFileList), "");

  // Without drive names the catalog's file list must name the path.
  listing->plainCopy = 0;
  item.entryIndex = 0;
  EXPECT_EQ(OriginalPathOfEntry(item, noFileList), "");
  EXPECT_TRUE(noFileList);
}

}  // namespace
}  // namespace harrowg9
