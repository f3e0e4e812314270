// Restores of plain-copy backups: a folder of files described by a listing, on a fixed drive or
// spread over removable volumes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "controls/backup_drive_question.h"
#include "harrowg9/disc/cd_prompt.h"
#include "harrowg9/engine/restore_copy_worker.h"
#include "harrowg9/engine/restore_job.h"
#include "harrowg9/engine/tests/restore_run_fixture.h"
#include "harrowg9/listing/listing_block.h"
#include "platform/base/drive_table.h"
#include "platform/base/path_map.h"
#include "platform/base/times.h"
#include "platform/ui/scripted_prompter.h"
#include "records/archive_listing.h"
#include "records/entry_time_text.h"

namespace harrowg9 {
namespace {

using test::RestoreRunTest;

constexpr std::int32_t kPlainFolderType = 12;

// The result of stat is not checked. info starts zeroed, so a path that cannot be reached reads as
// 0.
std::int64_t ModifiedOf(const std::string& posixPath) {
  struct stat info {};
  ::stat(posixPath.c_str(), &info);
  return info.st_mtime;
}

void SetModified(const std::string& path, std::int64_t seconds) {
  // The file clock may count from another epoch than time_t, so the time is given as a distance
  // from now on both clocks. For a time one day back the difference is -86400, which is then added
  // to the file clock's now.
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() +
                                             std::chrono::seconds(seconds - std::time(nullptr)));
}

// An entry for a file of the plain-copy folder, as the catalog writer records it.
ArchiveEntry EntryFor(const std::string& folder, const std::string& name, std::uint16_t volume = 1) {
  // The entry keeps the name with backslashes while the disk is read with slashes: "sub\b.txt" is
  // looked up as "sub/b.txt".
  std::string posixName = name;
  for (char& c : posixName) {
    if (c == '\\') c = '/';
  }
  ArchiveEntry entry;
  entry.attributes = 0x20;
  entry.volume = volume;
  // Size and time are read from the disk at this moment, so the file must exist already (file_size
  // throws otherwise), and a later change to it makes the entry stale.
  // MissingOrChangedSourceFailsItsEntry relies on that.
  entry.uncompressedSize = std::filesystem::file_size(folder + "/" + posixName);
  SetEntryTimeText(entry, FormatEntryTimeText(ModifiedOf(folder + "/" + posixName)).c_str());
  SetEntryName(entry, name.c_str());
  return entry;
}

// An entry for a folder of the plain-copy folder.
ArchiveEntry FolderEntryFor(const std::string& name) {
  ArchiveEntry entry;
  entry.attributes = kEntryFolderAttribute;
  entry.volume = 1;
  // The name ends in a backslash besides carrying the folder attribute: "private" is stored as
  // "private\".
  SetEntryName(entry, (name + "\\").c_str());
  return entry;
}

std::shared_ptr<ArchiveListing> PlainListing(const std::string& windowsFolder, const std::vector<ArchiveEntry>& entries,
                                             int firstVolume = 0) {
  // The listing is released through DeleteArchiveListing instead of a plain delete, whichever
  // holder lets go of it last.
  std::shared_ptr<ArchiveListing> listing(new ArchiveListing, DeleteArchiveListing);
  listing->archivePath = windowsFolder;
  listing->archiveType = kPlainFolderType;
  listing->plainCopy = 1;
  // Stays 0 for copies that lie in one place. The test with two removable volumes passes 1, the
  // volume number of its first entry.
  listing->runCounter1 = firstVolume;
  SetListingEntries(*listing, StoreEntries(entries), static_cast<std::int32_t>(entries.size()));
  return listing;
}

// Each test starts with a small `copies` folder, a.txt at its top and b.txt one level down.
// RestoreCopies describes both in a listing, adds the entries a test brings along, and runs the
// restore, after which the test compares the target folder, the log or the status page. Tests that
// read from virtual drives build their own listing and wizard data instead.
class PlainCopyRestoreTest : public RestoreRunTest {
 protected:
  void SetUp() override {
    RestoreRunTest::SetUp();
    WriteFile("copies/a.txt", "hello\n");
    WriteFile("copies/sub/b.txt", "bee\n");
    // a.txt is dated a day back so that a restored file that merely got the current time would not
    // match it.
    SetModified(Posix("copies/a.txt"), std::time(nullptr) - 86400);
  }
  void WriteFile(const std::string& relative, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(Posix(relative)).parent_path());
    // The qualifier is needed: this method hides the free function and takes the same arguments,
    // so an unqualified call would call itself without end.
    hgtest::WriteFile(Posix(relative), bytes);
  }
  // A restore of the plain copies in `copies` to a folder.
  void RestoreCopies(const std::string& folder, int overwrite, int pathNames = 1, int skipErrors = 0,
                     std::vector<ArchiveEntry> extra = {}, const std::string& task = {},
                     RestoreStatusPage* page = nullptr) {
    // The two good files are listed ahead of the extra entries, so a failing extra entry comes
    // after them in the listing.
    std::vector<ArchiveEntry> entries{EntryFor(Posix("copies"), "a.txt"), EntryFor(Posix("copies"), "sub\\b.txt")};
    entries.insert(entries.end(), extra.begin(), extra.end());
    ExtractWizardData data;
    ToFolder(data, Windows(folder), pathNames);
    data.backupFormat = 2;
    data.overwriteRule = overwrite;
    data.ignoreErrors = skipErrors;
    data.currentListing = PlainListing(Windows("copies"), entries);
    data.statusPage = page;
    // Without a task the run is named "copies", and that is the name to pass to Restored or to
    // look for in the log.
    Restore(data, task.empty() ? "copies" : task, task);
  }
};

}  // namespace

TEST_F(PlainCopyRestoreTest, CopiesComeBackWithPathNamesOnAndOff) {
  RestoreCopies("named", 0, 1);
  EXPECT_TRUE(Restored("copies"));
  EXPECT_EQ(test::TreeOf(Posix("named")), test::TreeOf(Posix("copies")));
  // With path names off, the entry "sub\b.txt" has to arrive as flat/b.txt, without its folder.
  RestoreCopies("flat", 0, 0);
  EXPECT_EQ(hgtest::ReadFile(Posix("flat/b.txt")), "bee\n");
  EXPECT_EQ(ModifiedOf(Posix("flat/a.txt")), ModifiedOf(Posix("copies/a.txt")));
}

// Modes 0-4 against a target that is older or newer than the entry; "a (2).txt" is taken.
TEST_F(PlainCopyRestoreTest, OverwriteModesKeepReplaceOrRename) {
  const std::int64_t stored = ModifiedOf(Posix("copies/a.txt"));
  struct Case {
    int mode;
    const char* older;
    const char* newer;
  };
  // Each row gives what becomes of a.txt when the target is older, then when it is newer. Mode 2
  // is the one row where age matters: it replaces an older file and keeps a newer one. Mode 3
  // asks, and as no answer is queued inside the loop, the target stays.
  const Case cases[] = {{0, "new", "new"}, {1, "old", "old"}, {2, "new", "old"}, {3, "old", "old"},
                        {4, "renamed", "renamed"}};
  for (const Case& c : cases) {
    for (const bool newer : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " newer " << newer);
      const std::string folder = "ow" + std::to_string(c.mode) + (newer ? "n" : "o");
      WriteFile(folder + "/a.txt", "mine\n");
      WriteFile(folder + "/a (2).txt", "taken\n");
      // An hour either way is well clear of the one-minute steps in which file times are compared,
      // as PlainCopyTimes below shows.
      SetModified(Posix(folder + "/a.txt"), newer ? stored + 3600 : stored - 3600);
      RestoreCopies(folder, c.mode);
      const std::string expected = newer ? c.newer : c.older;
      // "old" and "renamed" both leave the user's file untouched. They differ in the next check,
      // where the restored copy must have gone to "a (3).txt" because "a (2).txt" is taken.
      EXPECT_EQ(hgtest::ReadFile(Posix(folder + "/a.txt")), expected == "new" ? "hello\n" : "mine\n");
      EXPECT_EQ(std::filesystem::exists(Posix(folder + "/a (3).txt")), expected == "renamed");
      // Nothing stands in the way of b.txt, so every mode has to restore it.
      EXPECT_EQ(hgtest::ReadFile(Posix(folder + "/sub/b.txt")), "bee\n");
    }
  }
  // Asked: the answers of the overwrite dialog, "Yes To All" holding for the later files.
  WriteFile("asked/a.txt", "mine\n");
  WriteFile("asked/sub/b.txt", "mine\n");
  // One answer is queued for two files that already exist. b.txt can be replaced only if the first
  // answer carries over to it.
  AnswerOverwrite(kReplaceAll);
  RestoreCopies("asked", 3);
  EXPECT_EQ(hgtest::ReadFile(Posix("asked/a.txt")), "hello\n");
  EXPECT_EQ(hgtest::ReadFile(Posix("asked/sub/b.txt")), "bee\n");
}

// A source on a fixed drive that is missing or differs from its entry is never copied as it is;
// a run that skipped such entries is not restored.
TEST_F(PlainCopyRestoreTest, MissingOrChangedSourceFailsItsEntry) {
  WriteFile("copies/changed.txt", "first\n");
  // The entry is made from the 6-byte content, then the file is rewritten with 15 bytes. The sizes
  // differ, so the change shows even when both writes fall within the same second.
  const ArchiveEntry changed = EntryFor(Posix("copies"), "changed.txt");
  WriteFile("copies/changed.txt", "second, longer\n");
  // EntryFor needs a real file to read, so the entry borrows the size and time of a.txt and is
  // then given a name that does not exist.
  ArchiveEntry missing = EntryFor(Posix("copies"), "a.txt");
  SetEntryName(missing, "gone.txt");

  RestoreCopies("skipping", 0, 1, 1, {changed, missing}, "nightly");
  EXPECT_FALSE(Restored("nightly"));
  // Nobody is there to see the skip report, so the program and task logs keep the names.
  for (const std::string& log : {ProgramLog(), TaskLog("nightly")}) {
    // find returns npos, the largest value, for a text that is absent. A missing heading or
    // "changed.txt" therefore fails these comparisons, but a missing "gone.txt" would pass the
    // second one, hence the separate check for it.
    EXPECT_LT(log.find("The following files have been skipped:"), log.find("  changed.txt")) << log;
    EXPECT_LT(log.find("  changed.txt"), log.find("  gone.txt")) << log;
    EXPECT_NE(log.find("  gone.txt"), std::string::npos) << log;
  }
  EXPECT_FALSE(std::filesystem::exists(Posix("skipping/changed.txt")));
  EXPECT_FALSE(std::filesystem::exists(Posix("skipping/gone.txt")));
  EXPECT_EQ(hgtest::ReadFile(Posix("skipping/a.txt")), "hello\n");
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);

  RestoreCopies("stopping", 0, 1, 0, {changed});
  // The first run was logged under "nightly", so the single line counted here belongs to this run.
  EXPECT_EQ(Count(ProgramLog(), "Restore - copies is done (not restored)."), 1u);
  EXPECT_FALSE(std::filesystem::exists(Posix("stopping/changed.txt")));
}

// A folder comes back with the mode of the folder it is copied from, also one that shuts its
// owner out or takes no more files, once the file in it is there.
TEST_F(PlainCopyRestoreTest, FoldersComeBackWithTheModesOfTheirCopies) {
  const std::pair<std::string, mode_t> rows[] = {{"none", 0}, {"shut", 0500}, {"passable", 0711}, {"shared", 01777}};
  std::vector<ArchiveEntry> entries;
  for (const auto& [folder, mode] : rows) {
    WriteFile("copies/" + folder + "/in.txt", folder);
    // The folder is listed before its file. Setting a mode such as 0500 as soon as the folder is
    // made would keep an ordinary user from writing in.txt into it.
    entries.push_back(FolderEntryFor(folder));
    entries.push_back(EntryFor(Posix("copies"), folder + "\\in.txt"));
  }
  // The modes are set in a second pass, after every file is written and every entry has read its
  // size and time, because mode 0 would shut an ordinary user out of the folder.
  for (const auto& [folder, mode] : rows) ::chmod(Posix("copies/" + folder).c_str(), mode);
  RestoreCopies("modes", 0, 1, 0, entries);
  EXPECT_TRUE(Restored("copies"));
  for (const auto& [folder, mode] : rows) {
    struct stat info {};
    ASSERT_EQ(::stat(Posix("modes/" + folder).c_str(), &info), 0) << folder;
    // The mask 07777 keeps the sticky bit, which 0777 would drop from the 01777 row.
    EXPECT_EQ(info.st_mode & 07777, mode) << folder;
    // Both folders are opened only after the mode was compared. The test could not otherwise count
    // on reading in.txt.
    for (const std::string& opened : {"modes/" + folder, "copies/" + folder}) ::chmod(Posix(opened).c_str(), 0700);
    EXPECT_EQ(hgtest::ReadFile(Posix("modes/" + folder + "/in.txt")), folder);
  }
}

// A folder whose mode cannot be set is named with the mode it should have had, and the run does
// not end restored.
TEST_F(PlainCopyRestoreTest, FolderWhoseModeCannotBeSetFailsTheRun) {
  std::filesystem::create_directories(Posix("copies/private"));
  ::chmod(Posix("copies/private").c_str(), 0700);
  std::filesystem::create_directories(Posix("back/private"));
  ::chmod(Posix("back/private").c_str(), 0755);
  // This comes after the folder was made and given 0755, since it has to refuse changes from here
  // on. The restore then finds 0755 where the copy has 0700.
  const test::UnchangeableFolder unchangeable(Posix("back/private"));
  if (!unchangeable.IsSet()) GTEST_SKIP() << "only root makes a folder unchangeable; this test runs as uid " << ::geteuid();
  test::RecordingStatusPage page;
  RestoreCopies("back", 0, 1, 0, {FolderEntryFor("private")}, {}, &page);
  EXPECT_FALSE(Restored("copies"));
  EXPECT_EQ(page.result.load(), 0);
  const std::vector<std::string> errors = page.Lines(kIconError);
  ASSERT_FALSE(errors.empty()) << testing::PrintToString(page.Lines());
  EXPECT_EQ(errors[0], "'private/' not restored: the folder is there, but its mode 0700 could not be set");
  EXPECT_EQ(hgtest::ReadFile(Posix("back/sub/b.txt")), "bee\n");
}

TEST_F(PlainCopyRestoreTest, EntryHoldingAParentStepIsRefused) {
  WriteFile("outside.txt", "keep\n");
  ArchiveEntry escaping = EntryFor(Posix("copies"), "a.txt");
  // The target lies two folders deep, so the two parent steps would lead from inside/target
  // exactly to outside.txt and replace "keep" with the content of a.txt.
  SetEntryName(escaping, "..\\..\\outside.txt");
  RestoreCopies("inside/target", 0, 1, 1, {escaping});
  EXPECT_EQ(Count(ProgramLog(), "-   ../../outside.txt\r\n"), 1u);
  EXPECT_EQ(hgtest::ReadFile(Posix("outside.txt")), "keep\n");
  EXPECT_EQ(hgtest::ReadFile(Posix("inside/target/a.txt")), "hello\n");
}

// Two volumes on one removable drive: the second is asked for by its number and label when its
// first entry comes, and the test puts it in the drive as it answers.
TEST_F(PlainCopyRestoreTest, SecondRemovableVolumeIsAskedForByNumberAndLabel) {
  WriteFile("vol1/Backup/a.txt", "one\n");
  WriteFile("vol2/Backup/c.txt", "two\n");
  const char drive = platform::DeclareVirtualDrive({Posix("vol1"), platform::DRIVE_REMOVABLE, "HGM 001"});
  ASSERT_NE(drive, 0);
  class SwappingPrompter : public platform::ScriptedPrompter {
   public:
    std::function<void()> swap;
    int MessageBox(const platform::MessageBoxRequest& request) override {
      // The disk is changed before the answer is returned, so the run finds the second volume once
      // the box closes. exchange empties swap first, so the change happens only once even if the
      // box is shown again.
      if (request.text.find("HGM 002") != std::string::npos && swap) std::exchange(swap, nullptr)();
      return ScriptedPrompter::MessageBox(request);
    }
  };
  auto prompter = std::make_shared<SwappingPrompter>();
  prompter->swap = [&] {
    platform::RemoveVirtualDrive(drive);
    // The second volume gets the same drive letter, because the folder in the listing begins with
    // it.
    platform::DeclareVirtualDrive({Posix("vol2"), platform::DRIVE_REMOVABLE, "HGM 002"}, drive);
  };
  prompter->AnswerMessageBox(platform::IDOK, "Please insert disk 2 (HGM 002).");
  const platform::ScopedPrompter scoped(prompter);
  const std::string root = std::string(1, drive) + ":\\Backup";
  ExtractWizardData data;
  ToFolder(data, Windows("fromdisks"), 0);
  data.backupFormat = 2;
  data.removableOrDisc = 1;
  data.taskTarget = "HGM";
  data.currentListing =
      PlainListing(root, {EntryFor(Posix("vol1/Backup"), "a.txt", 1), EntryFor(Posix("vol2/Backup"), "c.txt", 2)}, 1);
  Restore(data, "Backup");
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
  EXPECT_EQ(hgtest::ReadFile(Posix("fromdisks/a.txt")), "one\n");
  EXPECT_EQ(hgtest::ReadFile(Posix("fromdisks/c.txt")), "two\n");
  platform::RemoveVirtualDrive(drive);
}

// Copies on a removable drive that holds another medium: one "Change Drive" serves every entry.
TEST_F(PlainCopyRestoreTest, ChangeDriveTakesEveryEntryFromTheDriveTheUserNames) {
  std::filesystem::create_directories(Posix("empty"));
  WriteFile("stick/Backup/a.txt", "one\n");
  WriteFile("stick/Backup/c.txt", "two\n");
  const char empty = platform::DeclareVirtualDrive({Posix("empty"), platform::DRIVE_REMOVABLE});
  const char stick = platform::DeclareVirtualDrive({Posix("stick"), platform::DRIVE_REMOVABLE});
  ASSERT_NE(empty, 0);
  ASSERT_NE(stick, 0);
  int drivesAsked = 0;
  SetBackupDriveWindow([&](platform::HWND) {
    ++drivesAsked;
    return std::optional<std::string>(std::string(1, stick) + ":");
  });
  const std::string root = std::string(1, empty) + ":\\Backup";
  // One answer is queued for two entries. The second entry has to use the drive chosen for the
  // first, which drivesAsked confirms.
  prompter_->AnswerTaskDialog({kChangeDriveAnswer, 0, false}, "Failed to locate " + Posix("empty/Backup"));
  ExtractWizardData data;
  ToFolder(data, Windows("changed"), 0);
  data.backupFormat = 2;
  data.currentListing =
      PlainListing(root, {EntryFor(Posix("stick/Backup"), "a.txt"), EntryFor(Posix("stick/Backup"), "c.txt")});
  Restore(data, "Backup");
  // The callback refers to local variables of this test, so it must be cleared before they go out
  // of scope.
  SetBackupDriveWindow({});
  platform::RemoveVirtualDrive(empty);
  platform::RemoveVirtualDrive(stick);
  EXPECT_EQ(drivesAsked, 1);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  EXPECT_EQ(hgtest::ReadFile(Posix("changed/a.txt")), "one\n");
  EXPECT_EQ(hgtest::ReadFile(Posix("changed/c.txt")), "two\n");
}

TEST(PlainCopyTimes, NotOlderAndNotNewerCompareToTheMinute) {
  const std::string folder = hgtest::MakeTempDir("times");
  hgtest::WriteFile(folder + "/a", "a");
  hgtest::WriteFile(folder + "/b", "b");
  SetModified(folder + "/a", 1700000000);  // 2023-11-14 22:13:20 UTC
  // 100 seconds later is 22:15:00, two minutes on by the clock, so the files differ even when
  // seconds are ignored.
  SetModified(folder + "/b", 1700000100);
  const std::string a = platform::ToWindowsPath(folder + "/a");
  const std::string b = platform::ToWindowsPath(folder + "/b");
  EXPECT_EQ(IsFileNotNewerThan(a, b), 1);
  EXPECT_EQ(IsFileNotNewerThan(b, a), 0);
  // A file that does not exist gives 0, not an error.
  EXPECT_EQ(IsFileNotNewerThan(a, a + "x"), 0);
  platform::FILETIME utc = platform::FileTimeFromTimeT(1700000000), local{};
  platform::FileTimeToLocalFileTime(&utc, &local);
  platform::SYSTEMTIME minute{};
  platform::FileTimeToSystemTime(&local, &minute);
  // The limit 22:13:59 UTC is 39 seconds later than the file's time, yet the file does not count
  // as older.
  minute.wSecond = 59;  // the same minute
  EXPECT_EQ(IsFileNotOlderThan(a, minute), 1);
  minute.wMinute = static_cast<platform::WORD>((minute.wMinute + 1) % 60);
  // Minute 59 would wrap to 0 without moving the hour on, giving an earlier limit instead of a
  // later one, so the check is left out in that case.
  if (minute.wMinute != 0) {
    EXPECT_EQ(IsFileNotOlderThan(a, minute), 0);
  }
  EXPECT_EQ(IsFileNotOlderThan(a + "x", minute), 0);
}

}  // namespace harrowg9
