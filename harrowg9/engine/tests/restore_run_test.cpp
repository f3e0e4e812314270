// Restore runs end to end: backups made by the backup run come back byte for byte, name for name
// and with their times, to another folder and to their original place; the overwrite modes;
// decryption codes; the end of every run.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "controls/backup_drive_question.h"
#include "harrowg9/disc/cd_prompt.h"
#include "common/files_block.h"
#include "harrowg9/engine/restore_job.h"
#include "harrowg9/engine/restore_target_rules.h"
#include "harrowg9/engine/restore_zip_worker.h"
#include "harrowg9/listing/listing_block.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/engine/tests/restore_run_fixture.h"
#include "platform/base/atomic_file.h"
#include "platform/base/drive_table.h"
#include "records/archive_listing.h"

namespace harrowg9 {
namespace {

using test::Changed;
using test::RestoreRunTest;
using test::StoredSourceFolder;
using test::Tree;
using test::TreeOf;

void SetModified(const std::string& path, std::int64_t seconds) {
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() +
                                             std::chrono::seconds(seconds - std::time(nullptr)));
}

// The catalog's folder block with its pairs changed: `change` gets each (stored name, own path)
// and returns false to drop it.
void ChangeFolderBlock(ArchiveListing& listing,
                       const std::function<bool(const std::string&, std::string&)>& change) {
  ASSERT_NE(listing.blockA, nullptr);
  std::string block;
  for (auto [stored, own] : ParseFilesBlock({reinterpret_cast<const char*>(listing.blockA->data()), listing.blockA->size()}))
    if (change(stored, own)) block += stored + "|" + own + '\0';
  block += '\0';
  *listing.blockA = ListingBlock(block.begin(), block.end());
  listing.blockASize = static_cast<std::uint32_t>(block.size());
}

// No file of the sources' names (a.txt, b.bin, c.txt) lies below the folder: the runs' own
// working files may.
bool NoSourceNamesBelow(const std::string& folder) {
  return hgtest::RunShell("test -z \"$(find " + hgtest::ShellQuote(folder) +
                          " \\( -name a.txt -o -name b.bin -o -name c.txt \\) 2>/dev/null)\"") == 0;
}

std::set<std::string> FolderBlockKeys(const ArchiveListing& listing) {
  std::set<std::string> keys;
  if (listing.blockA == nullptr) return keys;
  for (const auto& [stored, own] :
       ParseFilesBlock({reinterpret_cast<const char*>(listing.blockA->data()), listing.blockA->size()}))
    keys.insert(stored);
  return keys;
}

std::set<std::string> FileEntryNames(const ArchiveListing& listing) {
  std::set<std::string> names;
  for (std::int32_t i = 0; i < listing.entryCount; ++i) {
    const ArchiveEntry entry = ParseArchiveEntry(StoredEntry(*listing.entryBlock, static_cast<std::size_t>(i)));
    if ((entry.attributes & kEntryFolderAttribute) == 0) names.insert(entry.name.data());
  }
  return names;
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

// Folders come back with the modes they were stored with, also those that shut their owner out
// or take no more files, after the files in them: in one call and entry by entry.
TEST_F(RestoreRunTest, FoldersComeBackWithTheirStoredModes) {
  const std::pair<std::string, mode_t> rows[] = {{"none", 0}, {"shut", 0500}, {"passable", 0711}, {"shared", 01777}};
  for (const auto& [folder, mode] : rows) {
    WriteSource(folder + "/in.txt", folder);
    ::chmod(Posix("src/" + folder).c_str(), mode);
  }
  WriteTask("T");
  Run("T");
  for (const auto& [folder, mode] : rows) ::chmod(Posix("src/" + folder).c_str(), 0700);
  for (const int singleCall : {1, 0}) {
    SCOPED_TRACE(singleCall);
    const std::string back = "back" + std::to_string(singleCall);
    ExtractWizardData data;
    ToFolder(data, Windows(back), 1, singleCall);
    data.sourceArchive = Windows("MyBackup\\T.zip");
    Restore(data, "T.zip");
    EXPECT_TRUE(Restored("T.zip"));
    for (const auto& [folder, mode] : rows) {
      const std::string restored = Posix(back + "/" + StoredSourceFolder(posixFolder_) + "/" + folder);
      struct stat info {};
      ASSERT_EQ(::stat(restored.c_str(), &info), 0) << restored;
      EXPECT_EQ(info.st_mode & 07777, mode) << folder;
      ::chmod(restored.c_str(), 0700);
      EXPECT_EQ(hgtest::ReadFile(restored + "/in.txt"), folder);
    }
  }
}

// A folder whose mode cannot be set is named with the mode it should have had, and the run does
// not end restored; the files come back all the same.
TEST_F(RestoreRunTest, FolderWhoseModeCannotBeSetFailsTheRun) {
  std::filesystem::create_directories(Posix("src/private"));
  ::chmod(Posix("src/private").c_str(), 0700);
  WriteTask("T");
  Run("T");
  for (const int singleCall : {1, 0}) {
    SCOPED_TRACE(singleCall);
    const std::string back = "back" + std::to_string(singleCall);
    const std::string restored = Posix(back + "/" + StoredSourceFolder(posixFolder_));
    std::filesystem::create_directories(restored + "/private");
    ::chmod((restored + "/private").c_str(), 0755);
    const test::UnchangeableFolder unchangeable(restored + "/private");
    if (!unchangeable.IsSet()) GTEST_SKIP() << "only root makes a folder unchangeable; this test runs as uid " << ::geteuid();
    test::RecordingStatusPage page;
    ExtractWizardData data;
    ToFolder(data, Windows(back), 1, singleCall);
    data.sourceArchive = Windows("MyBackup\\T.zip");
    data.statusPage = &page;
    Restore(data, "T.zip");
    const std::vector<std::string> errors = page.Lines(kIconError);
    ASSERT_FALSE(errors.empty()) << testing::PrintToString(page.Lines());
    EXPECT_TRUE(errors[0].ends_with("/private/' not restored: the folder is there, but its mode 0700 could not be set"))
        << errors[0];
    EXPECT_EQ(page.result.load(), 0);
    EXPECT_FALSE(Restored("T.zip"));
    EXPECT_EQ(hgtest::ReadFile(restored + "/a.txt"), "hello\n");
  }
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
    ToOriginalPlace(data, listing, singleCall);
    Restore(data, "T", "T");
    EXPECT_TRUE(Restored("T"));
    EXPECT_EQ(TreeOf(Posix("src")), sources);
  }
}

// A run that updates the previous backup keeps the original place of every entry in its catalog,
// not only of those it added; and with every version kept, each session's catalog knows its own.
// Restored to the original location, in session order, the chain gives the last tree back there
// and writes nothing anywhere else.
TEST_F(RestoreRunTest, EveryEntryOfAProgressiveChainComesBackToItsOriginalPlace) {
  struct Case {
    const char* task;
    int type;
    int versions;
  } cases[] = {{"Incremental", 2, 0}, {"Differential", 3, 0}, {"Versions", 2, 1}};
  std::time_t lastRun = 0;
  const auto runInNewSecond = [&](const std::string& task) {
    ASSERT_TRUE(hgtest::WaitUntil([&] { return std::time(nullptr) != lastRun; }));
    lastRun = std::time(nullptr);
    Run(task);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    std::filesystem::remove_all(Posix("src"));
    WriteSource("a.txt", "hello\n");
    WriteSource("sub/b.bin", std::string(70000, 'b'));
    WriteTask(c.task, test::TypeAndVersions(c.type, c.versions));
    runInNewSecond(c.task);
    WriteSource("a.txt", "changed\n");
    WriteSource("sub/c.txt", "third\n");
    runInNewSecond(c.task);
    const Tree sources = TreeOf(Posix("src"));
    std::filesystem::remove_all(Posix("src"));
    std::vector<std::string> catalogs;
    for (const std::string& name : FilesIn(std::string("Sets/") + c.task))
      if (name.ends_with(".zif")) catalogs.push_back(name);
    ASSERT_EQ(catalogs.size(), c.versions ? 2u : 1u);
    for (const std::string& name : catalogs) {
      std::shared_ptr<ArchiveListing> listing(new ArchiveListing, DeleteArchiveListing);
      ASSERT_NE(ReadZif(MakeBackupSetFilePath(c.task, name), *listing, false, true, true), nullptr);
      const std::set<std::string> keys = FolderBlockKeys(*listing);
      for (const std::string& entry : FileEntryNames(*listing)) EXPECT_EQ(keys.count(entry), 1u) << entry << " in " << name;
      test::RecordingStatusPage page;
      ExtractWizardData data;
      ToOriginalPlace(data, listing, 1, &page);
      Restore(data, c.task, c.task);
      EXPECT_EQ(page.result.load(), 1) << testing::PrintToString(page.Lines());
    }
    EXPECT_EQ(TreeOf(Posix("src")), sources);
    EXPECT_TRUE(NoSourceNamesBelow(Posix("Temp"))) << "nothing went to the temp folder";
  }
}

// A catalog made before every entry kept its pair: an entry without one goes below the source
// root the other pairs confirm, or, where they contradict it, nowhere; that entry is named and
// the run does not count as restored.
TEST_F(RestoreRunTest, AnEntryWithoutAPairTakesTheConfirmedSourceRootOrGoesNowhere) {
  WriteTask("T");
  Run("T");
  const Tree sources = TreeOf(Posix("src"));
  const std::string moved = Windows("moved\\a.txt");
  for (const bool contradicted : {false, true}) {
    for (const int singleCall : {1, 0}) {
      SCOPED_TRACE(testing::Message() << (contradicted ? "contradicted" : "confirmed") << " single " << singleCall);
      std::filesystem::remove_all(Posix("src"));
      std::filesystem::remove_all(Posix("moved"));
      const std::shared_ptr<ArchiveListing> listing = Catalog("T");
      ASSERT_TRUE(listing);
      ChangeFolderBlock(*listing, [&](const std::string& stored, std::string& own) {
        if (contradicted && stored.ends_with("\\a.txt")) own = moved;
        return !stored.ends_with("\\sub\\b.bin");
      });
      test::RecordingStatusPage page;
      ExtractWizardData data;
      ToOriginalPlace(data, listing, singleCall, &page);
      Restore(data, "T", "T");
      const std::vector<std::string> errors = page.Lines(kIconError);
      if (!contradicted) {
        EXPECT_EQ(page.result.load(), 1);
        EXPECT_EQ(TreeOf(Posix("src")), sources);
        EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
        continue;
      }
      EXPECT_EQ(page.result.load(), 0);
      ASSERT_TRUE(std::filesystem::exists(Posix("moved/a.txt"))) << testing::PrintToString(page.Lines());
      EXPECT_EQ(hgtest::ReadFile(Posix("moved/a.txt")), "hello\n");
      EXPECT_FALSE(std::filesystem::exists(Posix("src/sub/b.bin")));
      EXPECT_TRUE(NoSourceNamesBelow(Posix("Temp")));
      ASSERT_FALSE(errors.empty());
      EXPECT_TRUE(errors.front().ends_with("/sub/b.bin' not restored: its original location is unknown"))
          << errors.front();
    }
  }
  EXPECT_EQ(Count(ProgramLog(), "Restore - T is done (not restored)."), 2u);
}

// One engine call restores every member: a member whose file fails on the engine's writer
// threads is named before a later one that has no place to go, as the members come.
TEST_F(RestoreRunTest, FailedMembersOfOneCallAreNamedInMemberOrder) {
  WriteSource("sub/c.txt", "c\n");
  WriteTask("T");
  Run("T");
  std::filesystem::remove_all(Posix("src"));
  const std::shared_ptr<ArchiveListing> listing = Catalog("T");
  ASSERT_TRUE(listing);
  ChangeFolderBlock(*listing, [&](const std::string& stored, std::string& own) {
    if (stored.ends_with("\\a.txt")) own = Windows("moved\\a.txt");
    return !stored.ends_with("\\sub\\b.bin");
  });
  test::RecordingStatusPage page;
  ExtractWizardData data;
  ToOriginalPlace(data, listing, 1, &page);
  platform::SetWriteFailureForTests(1, EIO);  // every file's write fails
  Restore(data, "T", "T");
  platform::ClearWriteFailureForTests();
  const std::vector<std::string> errors = page.Lines(kIconError);
  ASSERT_GE(errors.size(), 3u) << testing::PrintToString(page.Lines());
  EXPECT_TRUE(errors[0].ends_with("/a.txt' not restored: it cannot be created")) << errors[0];
  EXPECT_TRUE(errors[1].ends_with("/sub/b.bin' not restored: its original location is unknown")) << errors[1];
  EXPECT_TRUE(errors[2].ends_with("/sub/c.txt' not restored: it cannot be created")) << errors[2];
  EXPECT_EQ(page.result.load(), 0);
}

// The last resort for an entry without a pair: the one recorded source root that can hold its
// name, when the pairs confirm how that root names its files.
TEST(RestoreTargetRules, AnEntryWithoutAPairGoesBelowTheOneConfirmedRootThatCanHoldIt) {
  struct Case {
    const char* what;
    std::vector<std::string> roots;
    std::map<std::string, std::string> pairs;
    const char* storedName;
    const char* original;  // "" when unknown
  };
  const Case cases[] = {
      {"pattern root", {"C:\\Data\\*.*"}, {{"a.txt", "C:\\Data\\a.txt"}}, "sub\\b.txt", "C:\\Data\\sub"},
      {"folder root", {"C:\\Data"}, {{"Data\\a.txt", "C:\\Data\\a.txt"}}, "Data\\sub\\b.txt", "C:\\Data\\sub"},
      {"folder roots told apart by name", {"C:\\Data", "D:\\Docs"}, {{"Docs\\a.txt", "D:\\Docs\\a.txt"}},
       "Docs\\b.txt", "D:\\Docs"},
      {"the root that holds it is unconfirmed", {"C:\\Data", "D:\\Docs"}, {{"Docs\\a.txt", "D:\\Docs\\a.txt"}},
       "Data\\b.txt", ""},
      {"two patterns could hold it", {"C:\\A\\*.*", "D:\\B\\*.*"}, {{"a.txt", "C:\\A\\a.txt"}}, "b.txt", ""},
      {"a pair contradicts the root", {"C:\\Data\\*.*"}, {{"a.txt", "E:\\Else\\a.txt"}}, "b.txt", ""},
      {"no pair confirms the root", {"C:\\Data\\*.*"}, {}, "b.txt", ""},
      {"whole paths", {"C:\\tmp\\src\\*.*"}, {{"tmp\\src\\a.txt", "C:\\tmp\\src\\a.txt"}},
       "tmp\\src\\sub\\b.txt", "C:\\tmp\\src\\sub"},
      {"a stored drive", {}, {{"x", "C:\\x"}}, "C_\\Data\\b.txt", "C:\\Data"},
      {"a relative folder is no drive", {}, {{"x", "C:\\x"}}, "a_b\\b.txt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RestorePathMap map;
    map.locationKind = 1;
    map.folderMap = std::make_unique<FolderMap>(c.pairs.begin(), c.pairs.end());
    SetSourceRoots(map, c.roots);
    const std::string stored = c.storedName;
    const std::size_t slash = stored.rfind('\\');
    const std::string folder = slash == std::string::npos ? std::string() : stored.substr(0, slash);
    EXPECT_EQ(OriginalFolderOf(map, folder, stored), c.original);
    std::string target;
    EXPECT_EQ(MapRestoreTarget(map, folder, stored, target),
              *c.original ? TargetMapping::kPlaced : TargetMapping::kUnknown);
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
  prompter_->AnswerTaskDialog({kChangeDriveAnswer, 0, false}, "Failed to locate " + Posix("empty/T.zip"));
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

TEST_F(RestoreRunTest, ItemLinesCountTheMembersAndOtherLinesLeaveTheCountsAlone) {
  struct Case {
    const char* line;
    unsigned long current;
    unsigned long total;
  };
  const Case cases[] = {
      {"Extracting 3 of 20 - d\\a.txt", 3, 20},
      {"  Testing\t7   of\n9 - spaced name.txt", 7, 9},
      {"Extracting 4 of 20 - Item List", 4, 20},
      {"Processing Item List... Please wait.", 0, 0},
      {"Reading 1 of Please - x", 0, 0},
      {"Extracting x of 20 - a", 0, 0},
      {"Extracting", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RestoreProgressState counters;
    EXPECT_EQ(OnUnzipItemLine(c.line, 0, &counters), 0);
    EXPECT_EQ(counters.currentFile, c.current);
    EXPECT_EQ(counters.totalFiles, c.total);
  }
  RestoreProgressState counters;
  EXPECT_EQ(OnUnzipItemLine(nullptr, 0, &counters), 0);
  EXPECT_EQ(counters.currentFile, 0u);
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
