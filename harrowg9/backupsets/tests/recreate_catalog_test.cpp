// Recreate Catalog on tasks whose catalogs real runs wrote and the user then lost.
#include <algorithm>
#include <filesystem>

#include "harrowg9/backupsets/catalog_dialogs.h"
#include "harrowg9/backupsets/recreate_catalog.h"
#include "harrowg9/backupsets/tests/catalog_command_fixture.h"

namespace harrowg9::test {
namespace {

// Runs a backup, then deletes or empties its catalog, or changes the task or the dialog's answer
// so that the command has to refuse. RecreateCatalog works from what is left, and the entries it
// writes are compared with the archive's own listing or with those the run had written. Message
// box answers and the dialog function are set beforehand, because both are used while the command
// runs. The dialog function is not held by the fixture, so TearDown clears it.
class RecreateCatalogTest : public CatalogCommandTest {
 protected:
  void TearDown() override {
    SetCreateCatalogWindow({});
    CatalogCommandTest::TearDown();
  }
  // The dialog's answer: the listed run of that catalog, which must show in that state.
  void Choose(const std::string& catalogName, int expectedState) {
    // Captured by copy: the command calls this after Choose has returned, when the string made
    // from "Docs.zif" is already gone.
    SetCreateCatalogWindow([=](platform::HWND, const std::string& task, HTREEITEM taskItem,
                               const CharrowgleamTreeView& tree) -> std::optional<CatalogRunRow> {
      for (const CatalogRunRow& row : ListCatalogRuns(tree, task, taskItem)) {
        if (row.catalogName != catalogName) continue;
        // A wrong state is recorded and the row still returned; the ASSERT macros cannot be used
        // in a lambda that returns a value.
        EXPECT_EQ(row.state, expectedState);
        return row;
      }
      ADD_FAILURE() << catalogName << " is not listed";
      return std::nullopt;
    });
  }
  static std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

TEST_F(RecreateCatalogTest, ADeletedArchiveCatalogIsMadeAgainFromTheArchive) {
  if (!hgtest::HaveProgram("unzip")) GTEST_SKIP() << "unzip is not installed";
  WriteTask("Docs");
  Run("Docs");
  const std::string catalog = MakeBackupSetFilePath("Docs", "Docs.zif");
  std::filesystem::remove(Posix("Sets/Docs/Docs.zif"));
  Choose("Docs.zif", kCatalogMissing);
  prompter_->AnswerMessageBox(platform::IDOK, "Successfully create the catalog");
  RecreateCatalog(tree_, 0, nullptr, "Docs");

  std::string listed;
  for (std::string line : EntryLines(catalog)) {
    std::replace(line.begin(), line.end(), '\\', '/');
    // Keeps only name and size by cutting at the second space: "sub\b.bin 70000 1 ..." ends up as
    // "sub/b.bin 70000".
    listed += line.substr(0, line.find(' ', line.find(' ') + 1)) + "\n";
  }
  const std::string archive = hgtest::ShellQuote(Posix("MyBackup/Docs.zip"));
  // The awk filter keeps rows whose mode starts with '-', so headings, totals and folders drop
  // out; field 4 is the uncompressed size. Neither side is sorted, so the catalog must also follow
  // the archive's order.
  EXPECT_EQ(listed, hgtest::ShellOutput("unzip -Zl " + archive + " | awk 'NF>=9 && $1 ~ /^-/ {print $NF\" \"$4}'"));
  if (hgtest::HaveProgram("7z")) {
    std::string names;
    for (std::string line : EntryLines(catalog)) names += line.substr(0, line.find(' ')) + "\n";
    std::replace(names.begin(), names.end(), '\\', '/');
    // 7z prints a Path line for the archive itself first, which tail drops.
    EXPECT_EQ(names, hgtest::ShellOutput("7z l -slt " + archive + " | sed -n 's/^Path = //p' | tail -n +2"));
  }
  EXPECT_EQ(CatalogArchivePath(catalog), Windows("MyBackup\\Docs.zip"));
  EXPECT_NE(CatalogItem("Docs", "Docs.zif"), 0u);
  EXPECT_NE(LastTaskLogLine("Docs").find("--- Harrowgleam Create Catalog Completed - Docs --- "), std::string::npos);
}

TEST_F(RecreateCatalogTest, ADeletedPlainCopyCatalogGetsTheEntriesTheRunWrote) {
  WriteSource("deep/c.txt", "nested");
  WriteTask("Docs", Changed(
                        [](CTaskJob& job) {
                          job.m_nArchiveFormat = 2;
                          job.m_pFolder->m_nFolderNames = 2;
                        },
                        1, Windows("Copies")));
  Run("Docs");
  const std::string catalog = MakeBackupSetFilePath("Docs", "Docs.zif");
  std::vector<std::string> written;
  // A name ending in a backslash is a folder entry: "deep\" is dropped, "deep\c.txt" kept.
  for (const std::string& line : EntryLines(catalog))
    if (line.substr(0, line.find(' ')).back() != '\\') written.push_back(line);
  std::filesystem::remove(Posix("Sets/Docs/Docs.zif"));
  Choose("Docs.zif", kCatalogMissing);
  prompter_->AnswerMessageBox(platform::IDOK, "Successfully create the catalog");
  RecreateCatalog(tree_, 0, nullptr, "Docs");
  // The files walked are the copies; folders are not listed on their own.
  EXPECT_EQ(Sorted(EntryLines(catalog)), Sorted(written));
  EXPECT_EQ(CatalogArchivePath(catalog), Windows("Copies"));
}

TEST_F(RecreateCatalogTest, AnIncompleteCatalogIsRepairedInstead) {
  WriteTask("Docs");
  Run("Docs");
  DropEntries(MakeBackupSetFilePath("Docs", "Docs.zif"));
  // The file changed behind the tree's back, so the tree is reloaded before the runs are listed
  // from it.
  tree_.LoadAllTasks();
  Choose("Docs.zif", kCatalogIncomplete);
  // The wording is the repair's, which tells the two ways through the command apart.
  prompter_->AnswerMessageBox(platform::IDOK, "Successfully repair the catalog");
  RecreateCatalog(tree_, 0, nullptr, "Docs");
  EXPECT_EQ(EntryLines(MakeBackupSetFilePath("Docs", "Docs.zif")).size(), 2u);
}

TEST_F(RecreateCatalogTest, ARunTheJobFileHasNoEntryForEndsWithoutAnyPrompt) {
  WriteTask("Docs");
  Run("Docs");
  SetCreateCatalogWindow([](platform::HWND, const std::string&, HTREEITEM, const CharrowgleamTreeView&) {
    // This row comes from no listing; the job file knows no run that wrote Gone.zif.
    return std::optional<CatalogRunRow>(CatalogRunRow{"Gone.zif", "Q:\\Gone.zip", kCatalogMissing});
  });
  prompter_->AnswerMessageBox(platform::IDOK, "Failed to create the catalog");
  RecreateCatalog(tree_, 0, nullptr, "Docs");
  EXPECT_FALSE(std::filesystem::exists(Posix("Sets/Docs/Gone.zif")));
  // The failure is the only box, so no question about a disc or drive came first.
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(RecreateCatalogTest, AServerTaskIsRefusedBeforeTheDialog) {
  WriteTask("Docs");
  Run("Docs");
  // Rewriting the task after its run leaves a complete local catalog, so only the new remote
  // setting can cause the refusal.
  WriteTask("Docs", Changed([](CTaskJob& job) {
    job.m_nRemoteKind = 1;
    job.m_pFTP1->m_strHost = "127.0.0.1";
  }));
  SetCreateCatalogWindow([](platform::HWND, const std::string&, HTREEITEM, const CharrowgleamTreeView&) {
    ADD_FAILURE() << "the dialog was shown";
    return std::optional<CatalogRunRow>();
  });
  const std::string before = hgtest::ReadFile(Posix("Sets/Docs/Docs.zif"));
  prompter_->AnswerMessageBox(platform::IDOK, "Cannot create catalog for FTP backup");
  RecreateCatalog(tree_, 0, nullptr, "Docs");
  EXPECT_EQ(hgtest::ReadFile(Posix("Sets/Docs/Docs.zif")), before);
  EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace
}  // namespace harrowg9::test
