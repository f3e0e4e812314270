// Restore runs end to end: backups made by the backup run come back byte for byte, name for name
// and with their times, to another folder and to their original place; the overwrite modes;
// decryption codes; the end of every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "harrowg9/controls/backup_drive_question.h"
#include "harrowg9/disc/cd_prompt.h"
#include "harrowg9/engine/restore_zip_worker.h"
#include "harrowg9/engine/tests/restore_run_fixture.h"
#include "platform/base/drive_table.h"
#include "records/archive_listing.h"

namespace harrowg9 {
namespace {

using test::Changed;
using test::RestoreRunTest;
using test::Tree;
using test::TreeOf;

// The folder a restore with path names puts the sources in: their path without the drive.
std::string StoredSourceFolder(const std::string& posixFolder) { return posixFolder.substr(1) + "/src"; }

void SetModified(const std::string& path, std::int64_t seconds) {
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() +
                                             std::chrono::seconds(seconds - std::time(nullptr)));
}

}  // namespace

TEST_F(RestoreRunTest, BackupComesBackWholeWithPathNamesOnAndOffInOneCallAndEntryByEntry) {
  WriteSource("sub/deeper/c.txt", "three\n");
  WriteTask("T");
  Run("T");
  const Tree sources = TreeOf(Posix("src"));
  const std::string archive = Windows("MyBackup\\T.zip");
  for (const int singleCall : {1, 0}) {
    SCOPED_TRACE(singleCall);
    ExtractWizardData data;
    const std::string named = "named" + std::to_string(singleCall);
    ToFolder(data, Windows(named), 1, singleCall);
    data.sourceArchive = archive;
    Restore(data, "T.zip");
    EXPECT_TRUE(Restored("T.zip"));
    EXPECT_EQ(TreeOf(Posix(named + "/" + StoredSourceFolder(posixFolder_))), sources);

    const std::string flat = "flat" + std::to_string(singleCall);
    ToFolder(data, Windows(flat), 0, singleCall);
    data.sourceArchive = archive;
    Restore(data, "T.zip");
    const Tree restored = TreeOf(Posix(flat));
    ASSERT_EQ(restored.size(), 3u);
    EXPECT_EQ(restored.at("a.txt"), sources.at("a.txt"));
    EXPECT_EQ(restored.at("b.bin"), sources.at("sub/b.bin"));
    EXPECT_EQ(restored.at("c.txt"), sources.at("sub/deeper/c.txt"));
  }
}

TEST_F(RestoreRunTest, VersionsRunWithAnEmptyFolderComesBackWithTheFolder) {
  std::filesystem::create_directories(Posix("src/empty"));
  WriteTask("V", Changed([](CTaskJob& job) {
              job.m_nVersions = 1;
              job.m_pFolder->m_bIncludeEmptyFolders = 1;
            }));
  Run("V");
  const std::vector<std::string> archives = FilesIn("MyBackup");
  ASSERT_EQ(archives.size(), 1u);
  ExtractWizardData data;
  ToFolder(data, Windows("back"), 1);
  data.sourceArchive = Windows("MyBackup\\" + archives[0]);
  Restore(data, archives[0]);
  EXPECT_EQ(TreeOf(Posix("back/" + StoredSourceFolder(posixFolder_))), TreeOf(Posix("src")));
}

// The catalog's folder block names where each file came from: the sources come back there.
TEST_F(RestoreRunTest, OriginalPlaceComesFromTheCatalogsFolderBlock) {
  WriteTask("T");
  Run("T");
  const Tree sources = TreeOf(Posix("src"));
  std::filesystem::remove_all(Posix("src"));
  const std::shared_ptr<ArchiveListing> listing = Catalog("T");
  ASSERT_TRUE(listing);
  for (const int singleCall : {1, 0}) {
    SCOPED_TRACE(singleCall);
    std::filesystem::remove_all(Posix("src"));
    ExtractWizardData data;
    data.Reset();
    data.restoreKind = 1;
    data.allFiles = singleCall;
    data.keepFolderStructure = 1;
    data.currentListing = listing;
    AttachFolderBlock(data, *listing);
    Restore(data, "T", "T");
    EXPECT_TRUE(Restored("T"));
    EXPECT_EQ(TreeOf(Posix("src")), sources);
  }
}

// A backup whose removable drive holds no medium: "Change Drive" looks on the drive the user names.
TEST_F(RestoreRunTest, ArchiveMissingFromItsRemovableDriveIsTakenFromTheDriveTheUserNames) {
  WriteTask("T");
  Run("T");
  std::filesystem::create_directories(Posix("empty"));
  std::filesystem::create_directories(Posix("stick"));
  std::filesystem::rename(Posix("MyBackup/T.zip"), Posix("stick/T.zip"));
  const char empty = platform::DeclareVirtualDrive({.folder = Posix("empty"), .type = platform::DRIVE_REMOVABLE});
  const char stick = platform::DeclareVirtualDrive({.folder = Posix("stick"), .type = platform::DRIVE_REMOVABLE});
  ASSERT_NE(empty, 0);
  ASSERT_NE(stick, 0);
  SetBackupDriveWindow([&](platform::HWND) { return std::optional<std::string>(std::string(1, stick) + ":"); });
  const std::string archive = std::string(1, empty) + ":\\T.zip";
  prompter_->AnswerTaskDialog({kChangeDriveAnswer, 0, false}, "Failed to locate " + archive);
  ExtractWizardData data;
  ToFolder(data, Windows("back"), 0, 0);  // entry by entry: the run that looks for its archive
  data.sourceArchive = archive;
  Restore(data, "T.zip");
  SetBackupDriveWindow({});
  platform::RemoveVirtualDrive(empty);
  platform::RemoveVirtualDrive(stick);
  EXPECT_EQ(hgtest::ReadFile(Posix("back/a.txt")), "hello\n");
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
}

TEST_F(RestoreRunTest, RequestWithoutDestinationRestoresIntoTheTempPath) {
  WriteTask("T");
  Run("T");
  ExtractWizardData data;
  ToFolder(data, "", 0);
  data.sourceArchive = Windows("MyBackup\\T.zip");
  Restore(data, "T.zip");
  EXPECT_EQ(hgtest::ReadFile(Posix("Temp/a.txt")), "hello\n");
}

// Modes 0-4 against a target that is absent, older or newer than the archive's file.
TEST_F(RestoreRunTest, OverwriteModesKeepReplaceOrRenameTheExistingFile) {
  WriteTask("T");
  Run("T");
  const std::int64_t stored = TreeOf(Posix("src")).at("a.txt").modified;
  struct Case {
    int mode;
    const char* older;  // what the folder holds afterwards, for an older target
    const char* newer;
  };
  // "new": the archive's file replaced it; "old": kept; "renamed": kept, and the archive's file
  // beside it as "a (3).txt" ("a (2).txt" is taken).
  const Case cases[] = {{0, "new", "new"}, {1, "old", "old"}, {2, "new", "old"}, {3, "old", "old"},
                        {4, "renamed", "renamed"}};
  for (const Case& c : cases) {
    for (const int singleCall : {1, 0}) {
      for (const bool newer : {false, true}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " single " << singleCall << " newer " << newer);
        const std::string folder = "ow" + std::to_string(c.mode) + std::to_string(singleCall) + (newer ? "n" : "o");
        std::filesystem::create_directories(Posix(folder));
        hgtest::WriteFile(Posix(folder + "/a.txt"), "mine\n");
        hgtest::WriteFile(Posix(folder + "/a (2).txt"), "taken\n");
        SetModified(Posix(folder + "/a.txt"), newer ? stored + 3600 : stored - 3600);
        ExtractWizardData data;
        ToFolder(data, Windows(folder), 0, singleCall);
        data.sourceArchive = Windows("MyBackup\\T.zip");
        data.overwriteRule = c.mode;
        Restore(data, "T.zip");
        const std::string expected = newer ? c.newer : c.older;
        const std::string now = hgtest::ReadFile(Posix(folder + "/a.txt"));
        EXPECT_EQ(now, expected == "new" ? "hello\n" : "mine\n");
        EXPECT_EQ(std::filesystem::exists(Posix(folder + "/a (3).txt")), expected == "renamed");
        if (expected == "renamed") {
          EXPECT_EQ(hgtest::ReadFile(Posix(folder + "/a (3).txt")), "hello\n");
        }
        EXPECT_EQ(hgtest::ReadFile(Posix(folder + "/a (2).txt")), "taken\n");
        // The file no target stood for comes back in every mode.
        EXPECT_EQ(std::filesystem::file_size(Posix(folder + "/b.bin")), 70000u);
      }
    }
  }
}

TEST_F(RestoreRunTest, YesToAllAndNoToAllHoldForEveryLaterFile) {
  WriteSource("c.txt", "c\n");
  WriteTask("T");
  Run("T");
  for (const int answer : {kReplaceAll, kKeepAll}) {
    SCOPED_TRACE(answer);
    const std::string folder = "all" + std::to_string(answer);
    std::filesystem::create_directories(Posix(folder));
    for (const char* name : {"a.txt", "b.bin", "c.txt"}) hgtest::WriteFile(Posix(folder + "/" + name), "mine");
    const std::size_t askedBefore = OverwriteAsked().size();
    AnswerOverwrite(answer);
    ExtractWizardData data;
    ToFolder(data, Windows(folder), 0);
    data.sourceArchive = Windows("MyBackup\\T.zip");
    data.overwriteRule = 3;
    Restore(data, "T.zip");
    EXPECT_EQ(OverwriteAsked().size(), askedBefore + 1);
    const bool replaced = answer == kReplaceAll;
    EXPECT_EQ(hgtest::ReadFile(Posix(folder + "/a.txt")), replaced ? "hello\n" : "mine");
    EXPECT_EQ(hgtest::ReadFile(Posix(folder + "/c.txt")), replaced ? "c\n" : "mine");
    EXPECT_EQ(std::filesystem::file_size(Posix(folder + "/b.bin")), replaced ? 70000u : 4u);
  }
}

TEST_F(RestoreRunTest, RenameMaskNeedsTitleAndNumberOnceEach) {
  const std::string folder = posixFolder_ + "/names";
  std::filesystem::create_directories(folder);
  for (const char* name : {"a.txt", "a (2).txt", "a-2.txt", "README"}) hgtest::WriteFile(folder + "/" + name, "x");
  const std::string base = Windows("names");
  struct Case {
    const char* mask;
    const char* target;
    const char* expected;
  };
  const Case cases[] = {
      {"%f (%n)", "a.txt", "a (3).txt"},       {"%f-%n", "a.txt", "a-3.txt"},
      {"%f (%n) %n", "a.txt", "a (3).txt"},    {"%n of %f", "a.txt", "2 of a.txt"},
      {"  %f_%n  ", "README", "README_2"},     {"%f 100%", "a.txt", "a (3).txt"},
      {"%f (%n)", "new.txt", "new.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    RenameFormats formats;
    BuildRenameFormats(c.mask, formats, 1);
    EXPECT_EQ(MakeUniqueName(base + "\\" + c.target, formats), base + "\\" + c.expected);
  }
}

TEST_F(RestoreRunTest, EncryptedBackupTakesTheRequestsCodeAndAsksAgainForAWrongOne) {
  WriteTask("E", Changed([](CTaskJob& job) {
              job.m_bEncrypt = 1;
              job.m_strCode = "sesame";
            }));
  Run("E");
  const std::string archive = Windows("MyBackup\\E.zip");
  ExtractWizardData data;
  ToFolder(data, Windows("right"), 0);
  data.sourceArchive = archive;
  data.decryptionCode = "sesame";
  Restore(data, "E.zip");
  EXPECT_TRUE(CodeAsked().empty());
  EXPECT_EQ(hgtest::ReadFile(Posix("right/a.txt")), "hello\n");

  // Entry by entry: a wrong code asks whether to try again; Yes asks for the code of that entry.
  ToFolder(data, Windows("again"), 0, 0);
  data.sourceArchive = archive;
  data.decryptionCode = "wrong";
  prompter_->AnswerMessageBox(platform::IDYES, "Decryption code was incorrect.");
  AnswerCode(kCodeOk, "sesame");
  Restore(data, "E.zip");
  EXPECT_EQ(CodeAsked().size(), 1u);
  EXPECT_EQ(hgtest::ReadFile(Posix("again/a.txt")), "hello\n");
  EXPECT_EQ(std::filesystem::file_size(Posix("again/b.bin")), 70000u);

  // No ends the run: nothing restored, and the run does not count as a restore.
  ToFolder(data, Windows("ended"), 0, 0);
  data.sourceArchive = archive;
  data.decryptionCode = "wrong";
  prompter_->AnswerMessageBox(platform::IDNO, "Decryption code was incorrect.");
  Restore(data, "E.zip");
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  EXPECT_TRUE(TreeOf(Posix("ended")).empty());
  EXPECT_EQ(Count(ProgramLog(), "Restore - E.zip is done (not restored)."), 1u);
}

TEST_F(RestoreRunTest, CodeQuestionAnsweredSkipEndsTheRunWithoutAWorker) {
  WriteTask("E", Changed([](CTaskJob& job) {
              job.m_bEncrypt = 1;
              job.m_strCode = "sesame";
            }));
  Run("E");
  AnswerCode(kCodeSkipFile);
  ExtractWizardData data;
  ToFolder(data, Windows("none"), 0);
  data.sourceArchive = Windows("MyBackup\\E.zip");
  Restore(data, "E", "E");
  EXPECT_EQ(CodeAsked().size(), 1u);
  EXPECT_FALSE(Restored("E"));
  EXPECT_FALSE(std::filesystem::exists(Posix("none/a.txt")));
  // The lock went with the run: the task backs up again.
  Run("E");
}

}  // namespace harrowg9
