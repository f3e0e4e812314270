// Export Task on tasks that real runs left, read back with 7z and the container's password.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "common/path_helpers.h"
#include "harrowg9/backupsets/export_task.h"
#include "harrowg9/backupsets/tests/catalog_command_fixture.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/tasks/task_container.h"

namespace harrowg9::test {
namespace {

// Runs an export and then looks at the finished container from outside, through the 7z program, so
// the checks do not depend on the code that wrote it.
class ExportTaskTest : public CatalogCommandTest {
 protected:
  void SetUp() override {
    CatalogCommandTest::SetUp();
    if (!hgtest::HaveProgram("7z")) GTEST_SKIP() << "7z is not installed";
  }
  // The export file's member names, sorted.
  std::string Members(const std::string& relative) const {
    // The technical listing prints a "Path = " line for the container itself before those of its
    // members, so tail drops the first. Sorting makes the result independent of the packing order.
    return hgtest::ShellOutput("7z l -slt -p" + std::string(kTaskContainerPassword) + " " +
                               hgtest::ShellQuote(Posix(relative)) + " | sed -n 's/^Path = //p' | tail -n +2 | sort");
  }
  // Regular files directly in Temp; a folder that does not exist gives an empty list.
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    if (std::filesystem::exists(Posix("Temp")))
      for (const auto& entry : std::filesystem::directory_iterator(Posix("Temp")))
        if (entry.is_regular_file()) names.push_back(entry.path().filename());
    return names;
  }
};

// Plain copies have no archive to put into the container, so the export has to pack one for each
// catalog. The test checks that these reach the container and are gone from Temp afterwards.
TEST_F(ExportTaskTest, APlainCopyTaskWithTwoRunsPacksATemporaryArchivePerCatalogAndLeavesNone) {
  WriteTask("Docs", Changed(
                        [](CTaskJob& job) {
                          job.m_nArchiveFormat = 2;
                          job.m_pFolder->m_nFolderNames = 2;
                          // Two versions are kept, so the second run does not displace the first
                          // and two catalogs remain.
                          job.m_nVersions = 2;
                        },
                        1, Windows("Copies")));
  Run("Docs");
  Run("Docs");
  std::string names;
  std::string paths;
  ASSERT_EQ(ReadTaskScriptTexts(MakeJobFilePath("Docs"), names, paths), 1);
  // Each name is closed by a bar, so "A|B|" gives A and B. The catalog names are read from the
  // task's script and not assumed, as they differ between the runs.
  const std::vector<std::string> catalogs = [&] {
    std::vector<std::string> list;
    for (std::size_t start = 0, bar; (bar = names.find('|', start)) != std::string::npos; start = bar + 1)
      list.push_back(names.substr(start, bar - start));
    return list;
  }();
  ASSERT_EQ(catalogs.size(), 2u) << names;

  ExportTask(0, "Docs", Windows("Docs.hgx"));

  std::string expected = "Docs.hgj\nDocs.hgs\n";
  for (const std::string& catalog : catalogs) {
    expected += catalog + "\n";
    // The archive's name is the catalog's with its last letter changed: "Docs.zif" becomes
    // "Docs.zip".
    expected += catalog.substr(0, catalog.size() - 1) + "p\n";
  }
  // The expected names are split, sorted and joined again, because Members gives them sorted.
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = expected.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(expected.substr(start, end - start));
  std::sort(lines.begin(), lines.end());
  std::string sorted;
  for (const std::string& line : lines) sorted += line + "\n";
  EXPECT_EQ(Members("Docs.hgx"), sorted);
  EXPECT_TRUE(TempFiles().empty());
  // Temporary packing is done without asking anything.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ExportTaskTest, AMissingArchiveIsAskedAboutAndTheRestExported) {
  WriteTask("Docs", TypeAndVersions(0, 2));
  Run("Docs");
  Run("Docs");
  std::string names;
  std::string paths;
  ASSERT_EQ(ReadTaskScriptTexts(MakeJobFilePath("Docs"), names, paths), 1);
  const std::string first = paths.substr(0, paths.find('|'));
  // For "A|B|" the first path is "A", so the second starts at 2 and runs to the bar at 3, giving
  // "B".
  const std::string second = paths.substr(first.size() + 1, paths.find('|', first.size() + 1) - first.size() - 1);
  // The catalog stays and still names this archive, which is what makes the export ask.
  std::filesystem::remove(platform::ToPosixPath(first));
  prompter_->AnswerMessageBox(platform::IDYES, "It is missing backup file \"" + platform::ToPosixPath(first) + "\"");
  ExportTask(0, "Docs", Windows("Docs.hgx"));
  const std::string members = Members("Docs.hgx");
  EXPECT_EQ(members.find(GetFileNamePart(first)), std::string::npos) << members;
  EXPECT_NE(members.find(GetFileNamePart(second)), std::string::npos) << members;
  // The task's own files must be exported along with the archive that is left.
  EXPECT_NE(members.find("Docs.hgs"), std::string::npos) << members;
}

TEST_F(ExportTaskTest, AFailedExportLeavesTheEarlierOneAndASecondReplacesIt) {
  WriteTask("Docs");
  Run("Docs");
  ExportTask(0, "Docs", Windows("Docs.hgx"));
  const std::string first = hgtest::ReadFile(Posix("Docs.hgx"));
  ASSERT_FALSE(first.empty());
  // The engine cannot make the new export where it builds it.
  std::filesystem::create_directories(Posix("Docs.hgx.part/blocked"));
  prompter_->AnswerMessageBox(platform::IDOK, "Fail to export task \"Docs\"");
  ExportTask(0, "Docs", Windows("Docs.hgx"));
  // The earlier export must be intact, which holds because the new one is built under another
  // name.
  EXPECT_EQ(hgtest::ReadFile(Posix("Docs.hgx")), first);

  std::filesystem::remove_all(Posix("Docs.hgx.part"));
  // A further source file changes the backup, so the second export must differ from the first.
  WriteSource("c.txt", "more");
  Run("Docs");
  ExportTask(0, "Docs", Windows("Docs.hgx"));
  EXPECT_NE(hgtest::ReadFile(Posix("Docs.hgx")), first);
  EXPECT_NE(Members("Docs.hgx").find("Docs.zip"), std::string::npos);
}

TEST_F(ExportTaskTest, AServerTaskIsAskedAboutAndExportsItsStoredFilesOnly) {
  WriteTask("Docs");
  Run("Docs");
  // The backup was made locally and the task is turned into a server task afterwards, so a catalog
  // exists without a server being needed.
  WriteTask("Docs", Changed([](CTaskJob& job) {
    job.m_nRemoteKind = 1;
    job.m_pFTP1->m_strHost = "127.0.0.1";
  }));
  // No must end the export without a file; Yes goes on with the stored files.
  prompter_->AnswerMessageBox(platform::IDNO, "you can only export the task script");
  ExportTask(0, "Docs", Windows("Docs.hgx"));
  EXPECT_FALSE(std::filesystem::exists(Posix("Docs.hgx")));
  prompter_->AnswerMessageBox(platform::IDYES, "you can only export the task script");
  ExportTask(0, "Docs", Windows("Docs.hgx"));
  // Docs.zip is left out although the earlier local run had made it.
  EXPECT_EQ(Members("Docs.hgx"), "Docs.hgj\nDocs.hgs\nDocs.zif\n");
}

// A run's copies that cannot be packed are asked about: No ends the export without a file, Yes
// exports the task without them.
TEST_F(ExportTaskTest, CopiesThatCannotBePackedAreAskedAbout) {
  WriteTask("Docs", Changed(
                        [](CTaskJob& job) {
                          job.m_nArchiveFormat = 2;
                          job.m_pFolder->m_nFolderNames = 2;
                        },
                        1, Windows("Copies")));
  // The catalog that the first case spoils, and the temporary archive whose place the second case
  // blocks.
  const std::string catalog = MakeBackupSetFilePath("Docs", "Docs.zif");
  const std::string temporary = GetProcessFolder(ProcessFolder::TempPath) + "\\Docs.zip";
  const struct {
    const char* what;
    std::function<void()> spoil;
    std::string question;
  } cases[] = {
      {"the catalog lists no copies",
       [&] {
         // The listing is loaded, its blockA freed and cleared, and the whole written back.
         // Pointer and size are cleared together, so that DeleteArchiveListing does not free the
         // block twice.
         ArchiveListing* listing = LoadZifListing(catalog, false, true);
         ASSERT_NE(listing, nullptr);
         delete listing->blockA;
         listing->blockA = nullptr;
         listing->blockASize = 0;
         ASSERT_EQ(WriteZif(catalog, *listing, listing->addOn, false, nullptr), 1);
         DeleteArchiveListing(listing);
       },
       "No backup files exist."},
      // The engine cannot make the temporary archive where it is named.
      {"the temporary archive cannot be made",
       [&] { std::filesystem::create_directories(platform::ToPosixPath(temporary) + "/blocked"); },
       "Fail to ZIP backup files to \"" + platform::ToPosixPath(temporary) + "\""},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    // The Yes of the previous case left an export, which would make the check after No fail.
    std::filesystem::remove(Posix("Docs.hgx"));
    // A new run writes the catalog again, so each case starts from a sound one.
    Run("Docs");
    each.spoil();
    prompter_->AnswerMessageBox(platform::IDNO, each.question);
    ExportTask(0, "Docs", Windows("Docs.hgx"));
    EXPECT_FALSE(std::filesystem::exists(Posix("Docs.hgx")));
    // The same spoiled state is exported a second time, now with Yes: the catalog is a member but
    // no archive is.
    prompter_->AnswerMessageBox(platform::IDYES, each.question);
    ExportTask(0, "Docs", Windows("Docs.hgx"));
    EXPECT_EQ(Members("Docs.hgx"), "Docs.hgj\nDocs.hgs\nDocs.zif\n");
    // Clears the blocking folder; for the first case there is nothing to remove.
    std::filesystem::remove_all(platform::ToPosixPath(temporary));
  }
}

// The ending is compared without regard to case, and another extension is kept in front of the
// added one. The dot in the folder "x.y" must not be taken for an extension.
TEST(ExportFileName, HgxIsAppendedUnlessTheNameEndsInIt) {
  EXPECT_EQ(ExportFileName("C:\\x\\Docs"), "C:\\x\\Docs.hgx");
  EXPECT_EQ(ExportFileName("C:\\x\\Docs.HGX"), "C:\\x\\Docs.HGX");
  EXPECT_EQ(ExportFileName("C:\\x.y\\Docs.zip"), "C:\\x.y\\Docs.zip.hgx");
}

}  // namespace
}  // namespace harrowg9::test
