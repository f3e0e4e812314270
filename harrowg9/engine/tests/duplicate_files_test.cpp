// Backups of plain copies from start to end as the program runs them: the copied tree, the
// catalog of the copies and its list file, what a prepared target folder and a prepared medium
// keep, what "Move" takes from the sources, and runs spanned over swapped removable media.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "backup_run_fixture.h"
#include "stick_changer.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "platform/base/drive_table.h"
#include "platform/base/open_failure.h"
#include "platform/base/volumes.h"
#include "platform/process/shell_trash.h"
#include "records/archive_entry.h"
#include "records/archive_listing.h"
#include "records/entry_time_text.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using test::BackupRunTest;

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr char kSucceeded[] = "--- Harrowgleam Backup Completed - Backed up successfully --- ";
constexpr char kCancelled[] = "--- Harrowgleam Backup Completed - Operation canceled";

struct Catalog {
  std::int32_t archiveType = 0;
  std::int32_t folderCount = 0;
  std::int64_t totalSize = 0;
  std::string archivePath;
  std::vector<ArchiveEntry> entries;
  std::string attached;
};

Catalog ReadCatalog(const std::string& path) {
  Catalog catalog;
  ArchiveListing listing;
  if (ReadZif(path, listing, false, true, true) == nullptr) return catalog;
  catalog.archiveType = listing.archiveType;
  catalog.folderCount = listing.folderCount;
  catalog.totalSize = listing.totalUncompressedSize;
  catalog.archivePath = listing.archivePath;
  for (std::int32_t i = 0; listing.entryBlock != nullptr && i < listing.entryCount; ++i) {
    catalog.entries.push_back(ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(
        listing.entryBlock->data() + static_cast<std::size_t>(i) * kArchiveEntrySize, kArchiveEntrySize)));
  }
  if (listing.blockA != nullptr) catalog.attached.assign(listing.blockA->begin(), listing.blockA->end());
  delete listing.entryBlock;
  delete listing.blockA;
  delete listing.blockC;
  delete listing.blockE;
  return catalog;
}

std::vector<std::string> Names(const Catalog& catalog) {
  std::vector<std::string> names;
  for (const ArchiveEntry& entry : catalog.entries) names.push_back(entry.name.data());
  std::sort(names.begin(), names.end());
  return names;
}

class DuplicateFilesTest : public BackupRunTest {
 protected:
  // A plain-copies task into the folder "Copies" with names relative to the source.
  void WriteCopyTask(const std::string& name, std::function<void(CTaskJob&)> change = {}, int silent = 1,
                     std::string target = {}) {
    WriteTask(name, test::Changed(
                        [change](CTaskJob& job) {
                          job.m_nArchiveFormat = 2;
                          job.m_pFolder->m_nFolderNames = 2;
                          if (change) change(job);
                        },
                        silent, target.empty() ? Windows("Copies") : target));
  }
  Catalog CatalogOf(const std::string& name) { return ReadCatalog(MakeBackupSetFilePath(name, name + ".zif")); }
  std::string Posix(const std::string& relative) const { return posixFolder_ + "/" + relative; }
  bool Same(const std::string& a, const std::string& b) const {
    return hgtest::RunShell("diff -r " + hgtest::ShellQuote(Posix(a)) + " " + hgtest::ShellQuote(Posix(b))) == 0;
  }
  std::vector<std::string> Trashed() const {
    std::vector<std::string> names;
    const std::string files = platform::HomeTrashFolder() + "/files";
    if (!fs::exists(files)) return names;
    for (const auto& entry : fs::directory_iterator(files)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DuplicateFilesTest, FolderTargetMirrorsTheSourcesAndCatalogsEachCopy) {
  WriteSource("deep/er/est/c.txt", "nested");
  WriteSource("zero.dat", "");
  fs::create_directories(Posix("src/empty"));
  WriteCopyTask("Docs", [](CTaskJob& job) { job.m_pFolder->m_bIncludeEmptyFolders = 1; });
  const std::time_t runStart = std::time(nullptr);
  Run("Docs");

  EXPECT_TRUE(Same("src", "Copies"));
  EXPECT_EQ(LastTaskLogLine("Docs").rfind(kSucceeded, 0), 0u);
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  EXPECT_FALSE(fs::exists(Posix("Copies/Copies.lst")));

  const Catalog catalog = CatalogOf("Docs");
  EXPECT_EQ(catalog.archiveType, 12);
  EXPECT_EQ(catalog.archivePath, Windows("Copies"));
  EXPECT_EQ(Names(catalog), (std::vector<std::string>{"a.txt", "deep\\", "deep\\er\\", "deep\\er\\est\\",
                                                      "deep\\er\\est\\c.txt", "empty\\", "sub\\", "sub\\b.bin",
                                                      "zero.dat"}));
  EXPECT_EQ(catalog.folderCount, 5);
  EXPECT_EQ(catalog.totalSize, 70012);
  // Each entry as the copy on disk has it: size, last write in local time with seconds, the
  // length of its folder part. A folder is listed as it is made, and the files copied into it
  // afterwards move its time on: its entry holds a time between the run's start and the disk's.
  for (const ArchiveEntry& entry : catalog.entries) {
    std::string relative = entry.name.data();
    SCOPED_TRACE(relative);
    const bool folder = relative.back() == '\\';
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::string found = hgtest::ShellOutput("cd " + hgtest::ShellQuote(Posix("Copies")) + " && find " +
                                                  hgtest::ShellQuote(folder ? relative.substr(0, relative.size() - 1) : relative) +
                                                  " -maxdepth 0 -printf '%s %T@'");
    const std::size_t blank = found.find(' ');
    if (!folder) {
      EXPECT_EQ(std::to_string(entry.uncompressedSize), found.substr(0, blank));
    }
    const std::time_t onDisk = std::stoll(found.substr(blank + 1));
    if (folder) {
      bool listedWhenMade = false;
      for (std::time_t made = runStart - 1; made <= onDisk && !listedWhenMade; ++made) {
        listedWhenMade = entry.timeText.data() == FormatEntryTimeText(made);
      }
      EXPECT_TRUE(listedWhenMade) << entry.timeText.data();
    } else {
      EXPECT_EQ(std::string(entry.timeText.data()), FormatEntryTimeText(onDisk));
    }
    EXPECT_EQ(entry.method, kEntryMethodForeign);
    EXPECT_EQ(entry.volume, 0);
    const std::string name = entry.name.data();
    EXPECT_EQ(entry.folderPartLength, folder ? name.size() - 1 : (name.rfind('\\') == std::string::npos ? 0 : name.rfind('\\')));
  }
  // The list file rides in the catalog: each copy's name with its source.
  EXPECT_NE(catalog.attached.find("sub\\b.bin|" + Windows("src\\sub\\b.bin")), std::string::npos);
  EXPECT_NE(catalog.attached.find("empty\\|" + Windows("src\\empty")), std::string::npos);

  const std::vector<HistoryRecord> journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].status, kHistoryStatusDone);
  EXPECT_EQ(journal[0].totalUncompressedSize, 70012u);
}

// The copies' folders are their owner's alone, whatever their sources' permissions: a private
// folder stays private, and a read-only one still takes the copies of its files. Only the
// passage others have through a folder they may not list (0711) is kept, so that what lies
// below stays as reachable as in the source.
TEST_F(DuplicateFilesTest, CopiedFoldersAreTheirOwnersAlone) {
  WriteSource("private/deep/in.txt", "mine");
  WriteSource("group/in.txt", "ours");
  WriteSource("locked/in.txt", "kept");
  WriteSource("passage/in.txt", "reached");
  fs::create_directories(Posix("src/empty"));
  using fs::perms;
  const perms groupReads = perms::owner_all | perms::group_read | perms::group_exec;
  const perms everyoneReads = groupReads | perms::others_read | perms::others_exec;
  const perms everyonePasses = perms::owner_all | perms::group_exec | perms::others_exec;
  const struct {
    const char* folder;
    perms source;
    perms copy = perms::owner_all;
  } rows[] = {{"private", perms::owner_all},
              {"private/deep", groupReads},
              {"group", groupReads},
              {"empty", perms::owner_all},
              {"locked", everyoneReads & ~perms::owner_write},
              {"passage", everyonePasses, everyonePasses}};
  // The innermost first, so that the folders above stay open while they are changed.
  for (auto row = std::rbegin(rows); row != std::rend(rows); ++row) {
    fs::permissions(Posix(std::string("src/") + row->folder), row->source);
  }
  WriteCopyTask("Modes", [](CTaskJob& job) { job.m_pFolder->m_bIncludeEmptyFolders = 1; });
  Run("Modes");
  fs::permissions(Posix("src/locked"), perms::owner_write, fs::perm_options::add);

  EXPECT_TRUE(Same("src", "Copies"));
  for (const auto& row : rows) {
    EXPECT_EQ(fs::status(Posix(std::string("Copies/") + row.folder)).permissions(), row.copy) << row.folder;
  }
}

// "Prepare Target Folder on Hard Disk" over a target that already holds files, for a run that
// begins its set: what is asked, what goes to the trash, what stays.
TEST_F(DuplicateFilesTest, PreparedTargetFolderIsEmptiedOnlyAsTheOptionSays) {
  const struct {
    int option;
    int answer;  // 0: nothing is asked
    bool trashed;
    bool stops;
  } cases[] = {
      {0, platform::IDYES, true, false}, {0, platform::IDNO, false, false}, {0, platform::IDCANCEL, false, true},
      {1, 0, true, false},               {2, 0, false, false},              {3, platform::IDNO, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "option " << c.option << " answer " << c.answer);
    const std::string name = "P" + std::to_string(&c - cases);
    ResetRunExitStatus();
    fs::remove_all(Posix("Copies"));
    fs::remove_all(platform::HomeTrashFolder());
    hgtest::WriteFile(Posix("Copies/old.txt"), "earlier");
    WriteCopyTask(name, [&c](CTaskJob& job) { job.m_pOverwrite->m_nTargetFolder = c.option; }, 0);
    prompter_->AnswerMessageBox(platform::IDOK, "to be backed up to");
    if (c.answer != 0) prompter_->AnswerMessageBox(c.answer, "There are files in the destination folder " + Posix("Copies"));
    if (!c.stops) prompter_->AnswerMessageBox(platform::IDOK, "successfully finished backing up files");
    Run(name);
    EXPECT_EQ(prompter_->PendingAnswers(), 0u);
    EXPECT_EQ(fs::exists(Posix("Copies/old.txt")), !c.trashed);
    EXPECT_EQ(Trashed(), c.trashed ? std::vector<std::string>{"old.txt"} : std::vector<std::string>{});
    EXPECT_EQ(fs::exists(Posix("Copies/a.txt")), !c.stops);
    EXPECT_EQ(Journal().back().status, c.stops ? kHistoryStatusFailed : kHistoryStatusDone);
    if (c.stops) {
      EXPECT_EQ(LastTaskLogLine(name).rfind(kCancelled, 0), 0u);
    }
  }
}

// Emptying a target that holds the sources, or a fixed drive's root, would lose what is backed up.
TEST_F(DuplicateFilesTest, TargetHoldingTheSourcesOrADriveRootIsNeverEmptied) {
  const char drive = platform::DeclareVirtualDrive({.folder = posixFolder_, .type = platform::DRIVE_FIXED});
  ASSERT_NE(drive, 0);
  const std::string targets[] = {folder_, std::string(1, drive) + ":\\"};
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    const std::string name = "R" + std::to_string(&target - targets);
    ResetRunExitStatus();
    WriteCopyTask(name, [](CTaskJob& job) { job.m_pOverwrite->m_nTargetFolder = 1; }, 1, target);
    Run(name);
    EXPECT_TRUE(fs::exists(Posix("src/a.txt")));
    EXPECT_TRUE(Trashed().empty());
    EXPECT_NE(TaskLog(name).find("it was not emptied"), std::string::npos);
    EXPECT_EQ(LastTaskLogLine(name).rfind(kCancelled, 0), 0u);
    EXPECT_EQ(Journal().back().status, kHistoryStatusFailed);
    EXPECT_EQ(WorstRunExitStatus(), kExitRunFailed);
  }
  platform::RemoveVirtualDrive(drive);
}

// "Move" takes only what was copied. A locked source is skipped and stays (the run is
// incomplete); an unreadable one stays and fails the run; a copy that cannot be written stops
// the run and every source stays.
TEST_F(DuplicateFilesTest, MoveTakesOnlyCopiedSources) {
  const struct {
    const char* what;
    int error;          // opening the source fails so
    bool blockedCopy;   // a file stands where the copy's folder should be
    const char* line;
    bool othersMoved;
    int exitStatus;
    const char* closing;
  } cases[] = {
      {"locked", EACCES, false, " [Locked]", true, kExitIncomplete, kSucceeded},
      {"unreadable", EIO, false, " [Failed]", true, kExitRunFailed, "File could not be backed up"},
      {"unwritable", 0, true, " [Failed]", false, kExitRunFailed, "File could not be backed up"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "M" + std::to_string(&c - cases);
    ResetRunExitStatus();
    RunFailureFlag = 0;
    fs::remove_all(Posix("src"));
    fs::remove_all(Posix("Copies"));
    WriteSource("a.txt", "hello\n");
    WriteSource("sub/b.bin", "bbb");
    WriteSource("z/held.doc", "in use");
    if (c.blockedCopy) hgtest::WriteFile(Posix("Copies/z"), "in the way");
    WriteCopyTask(name, [](CTaskJob& job) { job.m_pAdvanced->m_bMoveFiles = 1; });
    if (c.error != 0) platform::SetOpenFailureForTests(Posix("src/z/held.doc"), c.error);
    Run(name);
    platform::ClearOpenFailuresForTests();
    EXPECT_NE(TaskLog(name).find(Posix("src/z/held.doc") + c.line), std::string::npos);
    EXPECT_TRUE(fs::exists(Posix("src/z/held.doc")));
    EXPECT_FALSE(fs::exists(Posix("Copies/z/held.doc")));
    EXPECT_EQ(fs::exists(Posix("src/a.txt")), !c.othersMoved);
    EXPECT_EQ(fs::exists(Posix("src/sub/b.bin")), !c.othersMoved);
    EXPECT_TRUE(fs::exists(Posix("Copies/a.txt")));
    EXPECT_EQ(WorstRunExitStatus(), c.exitStatus);
    EXPECT_EQ(RunFailureFlag, c.exitStatus == kExitRunFailed ? 1 : 0);
    EXPECT_NE(LastTaskLogLine(name).find(c.closing), std::string::npos);
  }
}

// Folders of empty source folders move as well: last made first, and only once empty.
TEST_F(DuplicateFilesTest, MoveRemovesEmptiedSourceFoldersLastMadeFirst) {
  fs::create_directories(Posix("src/empty/inner"));
  WriteSource("kept/locked.txt", "held");
  WriteCopyTask("Docs", [](CTaskJob& job) {
    job.m_pAdvanced->m_bMoveFiles = 1;
    job.m_pFolder->m_bIncludeEmptyFolders = 1;
  });
  platform::SetOpenFailureForTests(Posix("src/kept/locked.txt"), EACCES);
  Run("Docs");
  platform::ClearOpenFailuresForTests();
  EXPECT_FALSE(fs::exists(Posix("src/empty")));
  EXPECT_FALSE(fs::exists(Posix("src/sub")));
  EXPECT_TRUE(fs::exists(Posix("src/kept/locked.txt")));
  EXPECT_TRUE(fs::is_directory(Posix("Copies/empty/inner")));
  EXPECT_TRUE(fs::exists(Posix("Copies/sub/b.bin")));
}

// A later run of a set that keeps no versions adds to its catalog: changed copies replace their
// entries, new ones are appended, no name twice.
TEST_F(DuplicateFilesTest, UpdatingRunReplacesChangedEntriesAndAppendsNewOnes) {
  WriteCopyTask("Docs", [](CTaskJob& job) { job.m_nBackupType = 1; });
  Run("Docs");
  ASSERT_EQ(Names(CatalogOf("Docs")), (std::vector<std::string>{"a.txt", "sub\\b.bin"}));
  WriteSource("a.txt", "changed and longer\n");
  WriteSource("new.txt", "new");
  for (const char* changed : {"src/a.txt", "src/new.txt"})
    fs::last_write_time(Posix(changed), fs::file_time_type::clock::now() + std::chrono::seconds(5));
  // A read-only copy of the earlier run is replaced like any other.
  fs::permissions(Posix("Copies/a.txt"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  Run("Docs");
  const Catalog catalog = CatalogOf("Docs");
  EXPECT_EQ(Names(catalog), (std::vector<std::string>{"a.txt", "new.txt", "sub\\b.bin"}));
  EXPECT_EQ(catalog.totalSize, 70000 + 19 + 3);
  EXPECT_EQ(hgtest::ReadFile(Posix("Copies/a.txt")), "changed and longer\n");
  EXPECT_NE(catalog.attached.find("new.txt|"), std::string::npos);
  EXPECT_NE(catalog.attached.find("a.txt|"), std::string::npos);
}

unsigned ModeOf(const std::string& posixPath) {
  struct stat info {};
  return stat(posixPath.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A backup of files everybody may read is still its owner's alone, under a umask that lets
// everybody read what is made: the archive, the copies, the catalogs, the task log and the
// journal are 0600 (a copy keeps only the owner's permissions of its file), the folders the run
// makes 0700; a target folder the user made keeps its mode.
TEST_F(DuplicateFilesTest, BackupsAreTheirOwnersAloneWhateverTheUmask) {
  fs::create_directories(Posix("Mine"));
  fs::permissions(Posix("Mine"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  WriteSource("run.sh", "#!/bin/sh\n");
  fs::permissions(Posix("src/run.sh"), fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all);
  const mode_t umask = ::umask(0);
  WriteCopyTask("Docs");
  WriteTask("Zipped", test::Changed({}, 1, Windows("Mine\\Zipped.zip")));
  Run("Docs");
  Run("Zipped");
  ::umask(umask);

  const struct {
    std::string path;
    unsigned mode;
  } made[] = {
      {"Copies", 0700},
      {"Copies/sub", 0700},
      {"Copies/a.txt", 0600},
      {"Copies/run.sh", 0700},
      {"Mine", 0755},
      {"Mine/Zipped.zip", 0600},
      {"Sets/Docs/Docs.zif", 0600},
      {"Sets/Zipped/Zipped.zif", 0600},
      {"Logs/Docs.log", 0600},
      {"Logs/Zipped.log", 0600},
      {"Logs/harrowgleam.his", 0600},
  };
  for (const auto& [path, mode] : made) EXPECT_EQ(ModeOf(Posix(path)), mode) << path;
}

class RemovableCopiesTest : public DuplicateFilesTest {
 protected:
  char DeclareStick(const std::string& relative) {
    fs::create_directories(Posix(relative));
    return platform::DeclareVirtualDrive(
        {.folder = Posix(relative), .type = platform::DRIVE_REMOVABLE, .freeBytes = 10 * kMiB});
  }
  void WriteStickTask(const std::string& name, char drive, std::function<void(CTaskJob&)> change = {}, int silent = 0) {
    WriteCopyTask(name,
                  [change](CTaskJob& job) {
                    job.m_bRemovableTarget = 1;
                    if (change) change(job);
                  },
                  silent, std::string(1, drive) + ":\\set");
  }
};

TEST_F(RemovableCopiesTest, SpansOntoSwappedSticksLabelledInTurn) {
  fs::remove_all(Posix("src"));
  for (unsigned i = 0; i < 5; ++i) WriteSource("part" + std::to_string(i) + ".bin", hgtest::RandomBytes(5 * kMiB, i + 1));
  const char drive = DeclareStick("stick1");
  ASSERT_NE(drive, 0);
  auto changer = std::make_shared<test::StickChanger>(drive, std::vector<std::string>{Posix("stick2"), Posix("stick3")});
  fs::create_directories(Posix("stick2"));
  fs::create_directories(Posix("stick3"));
  platform::ScopedPrompter scoped(changer);
  changer->AnswerMessageBox(platform::IDOK, "to be backed up to");
  changer->AnswerMessageBox(platform::IDOK, "Please insert disk 2.");
  changer->AnswerMessageBox(platform::IDOK, "Please insert disk 3.");
  changer->AnswerMessageBox(platform::IDOK, "successfully finished backing up files");
  WriteStickTask("Usb", drive);
  Run("Usb");
  EXPECT_EQ(changer->PendingAnswers(), 0u);

  const std::vector<std::string> expected[] = {{"part0.bin", "part1.bin"}, {"part2.bin", "part3.bin"}, {"part4.bin"}};
  for (int stick = 0; stick < 3; ++stick) {
    EXPECT_EQ(FilesIn("stick" + std::to_string(stick + 1) + "/set"), expected[stick]);
    const std::string line = "Set volume label HGM 00" + std::to_string(stick + 1) + " on disc for drive " +
                             Posix("stick" + std::to_string(stick + 1)) + " successfully";
    EXPECT_NE(TaskLog("Usb").find(line), std::string::npos) << line << TaskLog("Usb");
  }
  EXPECT_EQ(hgtest::ReadFile(Posix("stick2/set/part3.bin")), hgtest::RandomBytes(5 * kMiB, 4));
  const Catalog catalog = CatalogOf("Usb");
  ASSERT_EQ(catalog.entries.size(), 5u);
  for (const ArchiveEntry& entry : catalog.entries) {
    const int part = entry.name[4] - '0';
    EXPECT_EQ(entry.volume, part / 2 + 1) << entry.name.data();
  }
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  platform::RemoveVirtualDrive(drive);
}

TEST_F(RemovableCopiesTest, FileLargerThanAnEmptyStickIsAskedAboutUntilCancel) {
  fs::remove_all(Posix("src"));
  WriteSource("huge.bin", std::string(11 * kMiB, 'h'));
  const char drive = DeclareStick("stick1");
  ASSERT_NE(drive, 0);
  prompter_->AnswerMessageBox(platform::IDOK, "to be backed up to");
  const std::string tooLarge = "The size of " + Posix("src/huge.bin") + " is larger than the available space";
  prompter_->AnswerMessageBox(platform::IDOK, tooLarge);
  prompter_->AnswerMessageBox(platform::IDOK, tooLarge);
  prompter_->AnswerMessageBox(platform::IDCANCEL, tooLarge);
  WriteStickTask("Usb", drive);
  Run("Usb");
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  EXPECT_EQ(LastTaskLogLine("Usb").rfind(kCancelled, 0), 0u);
  EXPECT_EQ(Journal().back().status, kHistoryStatusFailed);
  platform::RemoveVirtualDrive(drive);
}

// A silent run asked to erase a stick that holds the set's own backup leaves it as it is.
TEST_F(RemovableCopiesTest, SilentEraseOfAStickHoldingTheSetIsRefused) {
  fs::create_directories(Posix("stick1"));
  const char drive = platform::DeclareVirtualDrive({.folder = Posix("stick1"), .type = platform::DRIVE_REMOVABLE,
                                                    .label = "HGM 001", .freeBytes = 10 * kMiB});
  ASSERT_NE(drive, 0);
  const auto task = [drive](int media) {
    return [media](CTaskJob& job) {
      job.m_nVersions = 1;
      job.m_bLocateByVolumeLabel = 1;
      job.m_pRemovableMedia->m_nMediaPrepare = media;
    };
  };
  WriteStickTask("Usb", drive, task(1), 1);
  Run("Usb");
  ASSERT_EQ(Journal().back().status, kHistoryStatusDone);
  const std::vector<std::string> before = FilesIn("stick1");
  ASSERT_FALSE(before.empty());

  WriteStickTask("Usb", drive, task(2), 1);
  Run("Usb");
  EXPECT_EQ(FilesIn("stick1"), before);
  EXPECT_TRUE(Trashed().empty());
  EXPECT_NE(TaskLog("Usb").find("The current disc is in-use.  Erase function is canceled."), std::string::npos);
  EXPECT_EQ(LastTaskLogLine("Usb").rfind(kCancelled, 0), 0u);
  EXPECT_EQ(Journal().back().status, kHistoryStatusFailed);
  platform::RemoveVirtualDrive(drive);
}

}  // namespace
}  // namespace harrowg9
