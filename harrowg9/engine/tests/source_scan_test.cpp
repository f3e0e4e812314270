// The backup's scan on trees made here: what it takes, what it refuses and logs, and the names
// and destinations it records.
#include "harrowg9/engine/source_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_set>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "backup_fixture.h"
#include "harrowg9/engine/run_file_helpers.h"
#include "harrowg9/tasks/task_paths.h"
#include "platform/base/drive_table.h"
#include "platform/base/file_attributes.h"
#include "platform/base/open_failure.h"
#include "platform/base/path_map.h"
#include "platform/base/times.h"
#include "zipengine/parallel_packer.h"

namespace harrowg9 {
namespace {

// Builds small source trees on disk, runs BuildBackupItemList over them and checks the lists,
// counters and log lines it leaves in the job's run state. A test makes its files, sets the
// options and sources on the job, scans, and then reads the result through Scanned or LogHas.
// Several tests scan repeatedly with the same job, so they also rely on a new scan replacing the
// file list and counters of the one before. The scan's second argument turns on the access test,
// and its third is the log, which may be null.
class SourceScanTest : public BackupTest {
 protected:
  // The scanned paths, relative to the test's folder in Windows form.
  std::vector<std::string> Scanned() const {
    // Windows("") is the test's own folder. A path outside it is kept whole, so a stray item shows
    // up in the comparison instead of being cut to a misleading name.
    const std::string prefix = Windows("") + "\\";
    std::vector<std::string> names;
    for (const std::string& path : job_.m_run.filePaths)
      names.push_back(path.starts_with(prefix) ? path.substr(prefix.size()) : path);
    // Directory order depends on the file system, so the names are sorted and expected lists must
    // be written in sorted order.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The whole line has to match, so extra text before or after the expected words counts as
  // missing.
  bool LogHas(const std::string& line) const {
    const std::vector<std::string> lines = LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Truncating an empty file upwards sets its length without writing data, which lets the tests
  // use files of several gigabytes. A failed assertion here leaves only this helper, not the test
  // that called it.
  void MakeSparse(const std::string& relative, std::uint64_t size) {
    MakeFile(relative, "");
    ASSERT_EQ(::truncate(Posix(relative).c_str(), static_cast<off_t>(size)), 0);
  }
};

TEST_F(SourceScanTest, FiltersAndSubfoldersChooseTheFiles) {
  for (const char* file : {"src/a.txt", "src/b.dat", "src/c.tmp", "src/keep/d.txt", "src/skip/e.txt",
                           "src/skip/deeper/f.txt"})
    MakeFile(file);
  // The pattern is a quoted full path, and it must also keep out what lies deeper:
  // src\skip\deeper\f.txt is missing from that case's expected list.
  const std::string skipFolder = "\"" + Windows("src/skip") + "\\*.*\"";
  const struct {
    const char* what;
    int subfolders;
    // Mode 0 is used without filter texts, 1 with an exclude text alone and 3 with both an include
    // and an exclude text.
    int mode;
    std::string include;
    std::string exclude;
    std::vector<std::string> expected;
  } cases[] = {
      {"everything", 1, 0, "", "", {"src\\a.txt", "src\\b.dat", "src\\c.tmp", "src\\keep\\d.txt", "src\\skip\\deeper\\f.txt", "src\\skip\\e.txt"}},
      {"subfolders off", 0, 0, "", "", {"src\\a.txt", "src\\b.dat", "src\\c.tmp"}},
      {"include and exclude", 1, 3, "*.txt *.dat", "*.tmp", {"src\\a.txt", "src\\b.dat", "src\\keep\\d.txt", "src\\skip\\deeper\\f.txt", "src\\skip\\e.txt"}},
      {"excluded folder", 1, 3, "*.txt", skipFolder, {"src\\a.txt", "src\\keep\\d.txt"}},
      // The filter texts may still be in their older ';' form.
      {"semicolon list", 1, 1, "", "*.tmp;*.dat", {"src\\a.txt", "src\\keep\\d.txt", "src\\skip\\deeper\\f.txt", "src\\skip\\e.txt"}},
  };
  for (const auto& c : cases) {
    job_.m_bIncludeSubfolders = c.subfolders;
    job_.m_pCompressFilter->m_nFilterMode = c.mode;
    job_.m_pCompressFilter->m_strInclude = c.include;
    job_.m_pCompressFilter->m_strExclude = c.exclude;
    SetSources({Windows("src") + "\\*.*"});
    ASSERT_EQ(BuildBackupItemList(job_, 0, job_.m_run.log.get()), 1) << c.what;
    EXPECT_EQ(Scanned(), c.expected) << c.what;
    EXPECT_EQ(job_.m_run.fileSizes.size(), c.expected.size()) << c.what;
    // The file count can stand in for the total size because MakeFile's default content is one
    // byte: six files give a total of 6.
    EXPECT_EQ(job_.m_run.totalSize, c.expected.size()) << c.what;
  }
}

TEST_F(SourceScanTest, ArchiveBitFilterTakesFilesWrittenSinceTheBitWasCleared) {
  const std::string fresh = MakeFile("src/fresh.txt");
  const std::string cleared = MakeFile("src/cleared.txt");
  const std::string rewritten = MakeFile("src/rewritten.txt");
  ClearArchiveAttribute(cleared);
  ClearArchiveAttribute(rewritten);
  // Writing the file again after its archive attribute was cleared must make it count as changed,
  // while cleared.txt stays untouched and is left out.
  MakeFile("src/rewritten.txt", "new content");
  SetSources({Windows("src") + "\\*.*"});

  job_.m_pAdvanced->m_bArchiveBitOnly = 1;
  ASSERT_EQ(BuildBackupItemList(job_, 0, nullptr), 1);
  EXPECT_EQ(Scanned(), (std::vector<std::string>{"src\\fresh.txt", "src\\rewritten.txt"}));

  job_.m_pAdvanced->m_bArchiveBitOnly = 0;
  ASSERT_EQ(BuildBackupItemList(job_, 0, nullptr), 1);
  EXPECT_EQ(Scanned().size(), 3u);
}

// A file new to the set is taken whatever its date; without the set's list, a run that begins
// the set goes by the dates alone, and one whose set's list is lost takes every file.
TEST_F(SourceScanTest, DateFilterTakesNewerFilesAndFilesNewToTheSet) {
  // Sets access and modification time alike, in whole seconds since 1970.
  const auto setWriteTime = [this](const std::string& relative, std::int64_t unixSeconds) {
    const timeval times[2] = {{unixSeconds, 0}, {unixSeconds, 0}};
    ASSERT_EQ(::utimes(Posix(relative).c_str(), times), 0);
  };
  const std::string known = MakeFile("src/known.txt");
  const std::string changed = MakeFile("src/changed.txt");
  MakeFile("src/added.txt");
  // The known and added files are put before the 2023 threshold, while changed.txt keeps the time
  // of its creation just now. Date and list membership can therefore be told apart: known.txt is
  // old and listed, added.txt is old and unlisted.
  setWriteTime("src/known.txt", 1577880000);  // 2020
  setWriteTime("src/added.txt", 1577880000);
  // The threshold: 2023 in local time, as the run sets it.
  platform::FILETIME threshold = platform::U64ToFileTime((1672531200ull + 11644473600ull) * 10000000ull);
  // FILETIME counts 100-nanosecond steps from 1601, hence the 11644473600 seconds added to the
  // Unix time and the factor of ten million. The run compares in local time, so the value is
  // converted before it is stored.
  platform::FileTimeToLocalFileTime(&threshold, &job_.m_run.dateThreshold);
  job_.m_pDateFilter->m_bDateFilter = 1;
  job_.m_run.newFilesListFlag = 1;
  SetSources({Windows("src") + "\\*.*"});
  const std::vector<std::string> all{"src\\added.txt", "src\\changed.txt", "src\\known.txt"};
  const struct {
    const char* what;
    // Tells a list that is known but empty from one that is absent. With an empty known list no
    // file belongs to the set yet, so all three are taken; with no list the result depends on
    // newSet.
    bool listKnown;
    std::unordered_set<std::string> list;
    int newSet;
    std::vector<std::string> scanned;
  } cases[] = {
      {"the set's list", true, {known, changed}, 0, {"src\\added.txt", "src\\changed.txt"}},
      {"an empty list", true, {}, 0, all},
      {"no list, the run begins the set", false, {}, 1, {"src\\changed.txt"}},
      {"no list, the set's is lost", false, {}, 0, all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    job_.m_run.previousFilesKnown = c.listKnown;
    job_.m_run.previousFiles = c.list;
    job_.m_bNewSet = c.newSet;
    ASSERT_EQ(BuildBackupItemList(job_, 0, nullptr), 1);
    EXPECT_EQ(Scanned(), c.scanned);
  }
}

TEST_F(SourceScanTest, OnlyAPlainPathThatIsMissingIsLogged) {
  MakeFile("src/a.txt");
  // A wildcard that matches nothing is an ordinary outcome and stays silent, whereas a file named
  // outright is expected to exist. Only the second source adds a line and raises notFoundCount to
  // 1.
  SetSources({Windows("src") + "\\nothing*.zzz", Windows("src") + "\\missing.txt"});
  ASSERT_EQ(BuildBackupItemList(job_, 0, job_.m_run.log.get()), 1);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{Posix("src/missing.txt") + " [File Not Found]"}));
  EXPECT_EQ(job_.m_run.notFoundCount, 1u);
  EXPECT_TRUE(job_.m_run.filePaths.empty());
  EXPECT_EQ(job_.m_run.firstFile, 1);
}

TEST_F(SourceScanTest, AccessTestLeavesOutAndLogsWhatCannotBeRead) {
  MakeFile("src/a.txt");
  const std::string locked = MakeFile("src/locked.doc");
  // The open failure is simulated, because file permissions would not stop a test that runs as
  // root.
  platform::SetOpenFailureForTests(locked, EACCES);
  SetSources({Windows("src") + "\\*.*"});
  // The access test must be on here, since it is what tries the files during the scan and finds
  // the locked one.
  ASSERT_EQ(BuildBackupItemList(job_, 1, job_.m_run.log.get()), 1);
  // The simulated failure is not tied to the fixture, so it is withdrawn as soon as the scan is
  // done.
  platform::ClearOpenFailuresForTests();
  EXPECT_EQ(Scanned(), (std::vector<std::string>{"src\\a.txt"}));
  EXPECT_EQ(job_.m_run.lockedCount, 1u);
  EXPECT_EQ(job_.m_run.skippedCount, 0u);
  EXPECT_TRUE(LogHas(Posix("src/locked.doc") + " [Locked]"));
}

TEST_F(SourceScanTest, DiscWithoutUdfRefusesLargeFilesSemicolonsAndLongNames) {
  // The sizes sit on both sides of each limit. Exactly 2 GiB passes without large files and one
  // byte more is refused; with large files 4 GiB less one byte passes and exactly 4 GiB is
  // refused.
  MakeSparse("src/at2g.bin", 1ull << 31);
  MakeSparse("src/over2g.bin", (1ull << 31) + 1);
  MakeSparse("src/under4g.bin", (1ull << 32) - 1);
  MakeSparse("src/at4g.bin", 1ull << 32);
  MakeFile("src/semi;colon.txt");
  // With its extension this name has 129 characters, one more than the 128 in the refusal line,
  // while the next one has 104 and is accepted.
  MakeFile("src/" + std::string(125, 'n') + ".txt");
  MakeFile("src/" + std::string(100, 's') + ".txt");
  job_.m_nArchiveFormat = 2;
  job_.m_bDiscTarget = 1;
  job_.m_strTargetPath = "\\Backup";
  job_.m_pFolder->m_nFolderNames = 0;
  SetSources({Windows("src") + "\\*.*"});
  const std::string src = Windows("src") + "\\";
  // The log names the files in POSIX form.
  const std::string shown = Posix("src") + "/";
  const std::string longName = shown + std::string(125, 'n') + ".txt";
  const std::string shortName = "src\\" + std::string(100, 's') + ".txt";

  const struct {
    int udf;
    int largeFiles;
    std::vector<std::string> taken;
    std::vector<std::string> logged;
  } cases[] = {
      {0, 0, {"src\\at2g.bin", shortName},
       {shown + "at4g.bin[>2GB]", shown + "over2g.bin[>2GB]", shown + "semi;colon.txt[Invalid Character ';']",
        longName + "[>128 chars]", shown + "under4g.bin[>2GB]"}},
      {0, 1, {"src\\at2g.bin", "src\\over2g.bin", shortName, "src\\under4g.bin"},
       {shown + "at4g.bin[> 4GB]", shown + "semi;colon.txt[Invalid Character ';']", longName + "[>128 chars]"}},
      {1, 0, {"src\\at2g.bin", "src\\at4g.bin", "src\\over2g.bin", "src\\semi;colon.txt", shortName,
              "src\\under4g.bin", "src\\" + std::string(125, 'n') + ".txt"}, {}},
  };
  for (const auto& c : cases) {
    // The log would otherwise still hold the refusals of the previous case, and the comparison
    // below expects this case's lines alone.
    std::filesystem::remove(Posix("logs/task.log"));
    job_.m_pCD->m_bUdf = c.udf;
    job_.m_pCD->m_b4GBLimit = c.largeFiles;
    ASSERT_EQ(BuildBackupItemList(job_, 0, job_.m_run.log.get()), 1);
    std::vector<std::string> taken = c.taken;
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(Scanned(), taken) << c.udf << c.largeFiles;
    std::vector<std::string> logged = LogLines();
    std::sort(logged.begin(), logged.end());
    std::vector<std::string> expected = c.logged;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(logged, expected) << c.udf << c.largeFiles;
    // A refused file counts as skipped and gets exactly one log line, and it must leave no
    // destination behind, or destinations would no longer line up with the file list.
    EXPECT_EQ(job_.m_run.skippedCount, c.logged.size());
    EXPECT_EQ(job_.m_run.destinations.size(), c.taken.size());
  }
  // The last case takes all seven files, so this is the sum of the four large ones, 12,884,901,888
  // bytes, and three files of one byte. It needs a 64-bit total.
  EXPECT_EQ(job_.m_run.totalSize, (1ull << 31) * 2 + 1 + (1ull << 32) * 2 - 1 + 3);
}

TEST_F(SourceScanTest, DestinationsFollowTheFolderStructureFromDrivesAndShares) {
  MakeFile("src/a.txt");
  MakeFile("src/sub/b.txt");
  MakeFile("share/Data/c.txt");
  // Drops any declaration of this share that is already there, so that the one below can be made
  // with this test's folder.
  platform::RemoveVirtualShare("\\\\srv\\share");
  ASSERT_TRUE(platform::DeclareVirtualShare("\\\\srv\\share", {.folder = Posix("share")}));
  const std::string src = Windows("src");
  const std::string srcFolder = src.substr(3);  // without "C:\"
  const std::string target = Windows("out");
  job_.m_nArchiveFormat = 2;
  job_.m_bIncludeSubfolders = 1;
  job_.m_pCD->m_bUdf = 1;
  SetSources({src + "\\*.*", "\\\\srv\\share\\*.*"});

  const struct {
    // With 0 the names are flat, with 1 they keep the path below the drive or share, and with 2
    // the path below the source folder. For src\sub\b.txt that gives b.txt, then the whole path
    // without C:\, then sub\b.txt.
    int structure;
    int disc;
    std::vector<std::string> expected;  // for a.txt, b.txt, c.txt in scan order
  } cases[] = {
      {0, 0, {target + "\\a.txt", target + "\\b.txt", target + "\\c.txt"}},
      {1, 0, {target + "\\" + srcFolder + "\\a.txt", target + "\\" + srcFolder + "\\sub\\b.txt", target + "\\Data\\c.txt"}},
      {2, 0, {target + "\\a.txt", target + "\\sub\\b.txt", target + "\\Data\\c.txt"}},
      {0, 1, {"\\Backup", "\\Backup", "\\Backup"}},
      {1, 1, {"\\Backup\\" + srcFolder, "\\Backup\\" + srcFolder + "\\sub", "\\Backup\\Data"}},
      {2, 1, {"\\Backup\\", "\\Backup\\sub\\", "\\Backup\\Data\\"}},
  };
  for (const auto& c : cases) {
    job_.m_pFolder->m_nFolderNames = c.structure;
    job_.m_bDiscTarget = c.disc;
    job_.m_strTargetPath = c.disc ? "\\Backup" : target;
    ASSERT_EQ(BuildBackupItemList(job_, 0, nullptr), 1);
    ASSERT_EQ(job_.m_run.filePaths.size(), 3u);
    // Compared unsorted on purpose: a destination belongs to the file at the same index, so the
    // order of the sources and of the files in them counts.
    EXPECT_EQ(job_.m_run.destinations, c.expected) << c.structure << c.disc;
  }
}

TEST_F(SourceScanTest, RelativeNamesAndEmptyFoldersOfAnArchive) {
  MakeFile("src/abc.txt");
  MakeFile("src/sub/abd.txt");
  std::filesystem::create_directories(Posix("src/empty"));
  // The scan fills this map with the name of each item in the archive, keyed by its full Windows
  // path. Folder keys and names both end in a backslash.
  job_.m_run.nameMap = std::make_unique<std::unordered_map<std::string, std::string>>();
  job_.m_pFolder->m_nFolderNames = 2;
  job_.m_pFolder->m_bIncludeEmptyFolders = 1;
  job_.m_bIncludeSubfolders = 1;
  const std::string src = Windows("src");

  SetSources({src + "\\*.*"});
  ASSERT_EQ(BuildBackupItemList(job_, 0, nullptr), 1);
  EXPECT_EQ(Scanned(), (std::vector<std::string>{"src\\abc.txt", "src\\empty\\", "src\\sub\\", "src\\sub\\abd.txt"}));
  EXPECT_EQ(job_.m_run.nameMap->at(src + "\\sub\\abd.txt"), "sub\\abd.txt");
  EXPECT_EQ(job_.m_run.nameMap->at(src + "\\empty\\"), "empty\\");

  // A pattern that begins like the names does not eat into them.
  job_.m_run.nameMap->clear();
  job_.m_pFolder->m_bIncludeEmptyFolders = 0;
  job_.m_bIncludeSubfolders = 0;
  SetSources({src + "\\a*.txt", src + "\\sub\\abd.txt"});
  ASSERT_EQ(BuildBackupItemList(job_, 0, nullptr), 1);
  EXPECT_EQ(job_.m_run.nameMap->at(src + "\\abc.txt"), "abc.txt");
  // A file named as a source by itself is stored under its bare name. The same file was
  // sub\abd.txt above, when it was reached from src.
  EXPECT_EQ(job_.m_run.nameMap->at(src + "\\sub\\abd.txt"), "abd.txt");
}

// Links of every kind are items of their own, never followed nor opened (a loop or a dangling
// link is no failure); a pipe, a socket and a device are logged as failed and never opened (the
// pipe would block the access test for ever).
TEST_F(SourceScanTest, LinksAreItemsAndPipesSocketsAndDevicesAreFailedUnopened) {
  MakeFile("src/a.txt", "abc");
  // The link points back at the folder that holds it, so a scan that followed links would descend
  // into src\loop\loop and onwards.
  std::filesystem::create_directory_symlink(Posix("src"), Posix("src/loop"));
  std::filesystem::create_symlink("a.txt", Posix("src/link.txt"));
  std::filesystem::create_symlink("nowhere", Posix("src/dangling"));
  std::filesystem::create_symlink("self", Posix("src/self"));
  ASSERT_EQ(::mkfifo(Posix("src/pipe").c_str(), 0600), 0);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = Posix("src/sock");
  // The address has a fixed array for the path, and the strict comparison leaves room for the
  // terminating zero that strcpy writes.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // Binding is enough to create the socket's entry in the folder; nothing needs to listen or
  // connect.
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::filesystem::create_symlink("/dev/null", Posix("src/null-link"));
  job_.m_bIncludeSubfolders = 1;
  // The device is named as a source directly, while src/null-link only points to it. The link is
  // listed as an item and the device itself is failed.
  SetSources({Windows("src") + "\\*.*", "C:\\dev\\null"});
  ASSERT_EQ(BuildBackupItemList(job_, 1, job_.m_run.log.get()), 1);
  ::close(listener);
  EXPECT_EQ(Scanned(), (std::vector<std::string>{"src\\a.txt", "src\\dangling", "src\\link.txt", "src\\loop",
                                                 "src\\null-link", "src\\self"}));
  // Only the three bytes of a.txt count. Links are listed but add nothing to the total.
  EXPECT_EQ(job_.m_run.totalSize, 3u);
  // The pipe, the socket and /dev/null make three, and none of them may be counted as locked or
  // not found instead.
  EXPECT_EQ(job_.m_run.failedCount, 3u);
  EXPECT_EQ(job_.m_run.lockedCount + job_.m_run.notFoundCount, 0u);
  EXPECT_TRUE(LogHas(Posix("src/pipe") + " [Failed]"));
  EXPECT_TRUE(LogHas(Posix("src/sock") + " [Failed]"));
  EXPECT_TRUE(LogHas("/dev/null [Failed]"));
}

// A target inside its source: the archive (its versions and volumes), the temporaries beside
// it, the job file and the task's catalogs are left out without a word; look-alikes are kept.
TEST_F(SourceScanTest, TheRunsOwnFilesUnderItsSourceAreLeftOutSilently) {
  SetProcessFolder(ProcessFolder::BackupSetPath, Windows("src/sets"));
  job_.m_strTaskName = "Docs";
  // The target's name carries a date, so with versions on, another Docs archive with a different
  // date is taken for an earlier version of the same set.
  job_.m_nVersions = 1;
  job_.m_strTargetPath = Windows("src/out/Docs (2026-01-02_03-04-05).zip");
  job_.m_strJobFilePath = Windows("src/Docs.hgj");
  for (const char* own : {"src/out/Docs (2026-01-02_03-04-05).zip", "src/out/Docs (2025-12-31_00-00-00).zip",
                          "src/out/.Docs (2026-01-02_03-04-05).zip.hgzip-a1B2c3", "src/out/Docs (2026-01-02_03-04-05).z01",
                          "src/Docs.hgj", "src/.Docs.hgj.hgtmp-x9Y8z7", "src/sets/Docs/Docs.zif",
                          "src/sets/Docs/Docs (2025-12-31_00-00-00).zif"})
    MakeFile(own);
  // Each name misses one trait of the run's own files: Docs.zip has no date, notes is not a date,
  // Docsier is another name, and .zap is neither the archive's extension nor a volume's.
  for (const char* kept : {"src/out/Docs.zip", "src/out/Docs (notes).txt", "src/out/Docsier.zip", "src/Other.hgj",
                           "src/sets/Other/Other.zif", "src/out/Docs (2026-01-02_03-04-05).zap"})
    MakeFile(kept);
  job_.m_bIncludeSubfolders = 1;
  SetSources({Windows("src") + "\\*.*"});
  ASSERT_EQ(BuildBackupItemList(job_, 1, job_.m_run.log.get()), 1);
  EXPECT_EQ(Scanned(), (std::vector<std::string>{"src\\Other.hgj", "src\\out\\Docs (2026-01-02_03-04-05).zap",
                                                 "src\\out\\Docs (notes).txt", "src\\out\\Docs.zip",
                                                 "src\\out\\Docsier.zip", "src\\sets\\Other\\Other.zif"}));
  EXPECT_TRUE(LogLines().empty());
}

// The run's packer gets every file the scan lists, in the scan's order, as the engine finds it
// in the scan's records: no folder, no link, nothing refused; a cancelled scan hands over what it
// listed before it stopped.
TEST_F(SourceScanTest, TheRunsPackerGetsEveryListedFileInOrder) {
  for (const char* file : {"src/a.txt", "src/b/c.txt", "src/b/d.txt", "src/e.tmp"}) MakeFile(file);
  std::filesystem::create_directories(Posix("src/empty"));
  std::filesystem::create_symlink("a.txt", Posix("src/link.txt"));
  SetSources({Windows("src") + "\\*.*"});
  job_.m_bIncludeSubfolders = 1;
  job_.m_pFolder->m_bIncludeEmptyFolders = 1;
  job_.m_pCompressFilter->m_nFilterMode = 1;
  job_.m_pCompressFilter->m_strExclude = "*.tmp";
  // The plain scan comes first and the cancelled one second, each with a new packer, so the jobs
  // of one pass cannot be mistaken for the other's.
  for (const bool cancelled : {false, true}) {
    if (cancelled) progress_->OnCancel();
    context_.packAhead = std::make_unique<zipengine::ParallelPacker>(6, 1);
    EXPECT_EQ(BuildBackupItemList(job_, 0, nullptr), cancelled ? 0 : 1);
    // The packer is closed before its jobs are read, so no more can be added while they are
    // compared.
    context_.packAhead->Close();
    std::vector<std::string> files;
    for (std::size_t i = 0; i < job_.m_run.filePaths.size(); ++i) {
      const platform::DWORD attributes = job_.m_run.fileAttributes[i];
      // Paths and attributes share an index. Folders and links carry one of these two bits and
      // have no content to pack, so they are left out of the expected list.
      if ((attributes & (platform::FILE_ATTRIBUTE_DIRECTORY | platform::FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
      files.push_back(platform::ToPosixPath(job_.m_run.filePaths[i]));
    }
    std::vector<std::string> packed;
    for (std::size_t job = 0; job < context_.packAhead->JobCount(); ++job) {
      packed.push_back(context_.packAhead->Job(job).posixPath);
    }
    // The cancelled pass does not fix how many files were listed, only that the packer received
    // the same ones in the same order.
    EXPECT_EQ(packed, files) << cancelled;
    if (!cancelled) {
      EXPECT_EQ(files, (std::vector<std::string>{Posix("src/a.txt"), Posix("src/b/c.txt"), Posix("src/b/d.txt")}));
    }
    context_.packAhead.reset();
    progress_->ResetProgress();
  }
}

// A file that overlapping sources reach (a folder, its subfolder, one of its files) is listed
// and counted once. A plain copy that would go where another file of the run goes (files of one
// name, copied without folder names) is refused and logged: the second copy would replace the
// first.
TEST_F(SourceScanTest, EachFileIsListedOnceUnderANameOfItsOwn) {
  MakeFile("src/a.txt", "abc");
  MakeFile("src/sub/a.txt", "de");
  job_.m_bIncludeSubfolders = 1;
  const std::string src = Windows("src");
  // Both files are reached twice: src\a.txt by the first and third source, src\sub\a.txt by the
  // first and second. Counted once each, they give 3 + 2 = 5 bytes.
  SetSources({src + "\\*.*", src + "\\sub\\*.*", src + "\\a.txt"});
  ASSERT_EQ(BuildBackupItemList(job_, 0, nullptr), 1);
  EXPECT_EQ(Scanned(), (std::vector<std::string>{"src\\a.txt", "src\\sub\\a.txt"}));
  EXPECT_EQ(job_.m_run.totalSize, 5u);

  job_.m_nArchiveFormat = 2;
  job_.m_pFolder->m_nFolderNames = 0;
  job_.m_strTargetPath = Windows("Copies");
  // Without folder names both files would be copied to Copies\a.txt, so the first one listed keeps
  // the name and the other is skipped.
  ASSERT_EQ(BuildBackupItemList(job_, 0, job_.m_run.log.get()), 1);
  ASSERT_EQ(Scanned().size(), 1u);
  EXPECT_EQ(job_.m_run.destinations, (std::vector<std::string>{Windows("Copies") + "\\a.txt"}));
  EXPECT_EQ(job_.m_run.skippedCount, 1u);
  // Which of the two comes first is left open, so the refused one is worked out from the one that
  // was taken.
  const std::string refused = Scanned()[0] == "src\\a.txt" ? "src/sub/a.txt" : "src/a.txt";
  EXPECT_TRUE(LogHas(Posix(refused) + " [Name taken]")) << refused;
}

// Without "Include Empty Folder" a folder is still an item when its mode is not the 0755 any
// restore gives the folders it makes (private, passable, sticky), wherever folder names are
// kept; without folder names none is.
TEST_F(SourceScanTest, FoldersOfModesNoRestoreMakesAreItemsOfTheirOwn) {
  for (const auto& [folder, mode] :
       {std::pair{"private", 0700}, {"passable", 0711}, {"shared", 01777}, {"plain", 0755}}) {
    MakeFile(std::string("src/") + folder + "/in.txt");
    // The mode is set after the folder exists, because the process's umask would remove bits from
    // a mode given at creation.
    ASSERT_EQ(::chmod(Posix(std::string("src/") + folder).c_str(), mode), 0);
  }
  job_.m_bIncludeSubfolders = 1;
  SetSources({Windows("src") + "\\*.*"});
  for (const int folderNames : {1, 0}) {
    job_.m_pFolder->m_nFolderNames = folderNames;
    ASSERT_EQ(BuildBackupItemList(job_, 0, nullptr), 1);
    std::vector<std::string> expected = {"src\\passable\\in.txt", "src\\plain\\in.txt", "src\\private\\in.txt",
                                         "src\\shared\\in.txt"};
    // Three folders are added and plain is not, since 0755 is what a restore gives anyway. The
    // trailing backslash marks an item as a folder.
    if (folderNames != 0) expected.insert(expected.end(), {"src\\passable\\", "src\\private\\", "src\\shared\\"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Scanned(), expected) << folderNames;
  }
}

TEST_F(SourceScanTest, CancelStopsTheScanAndShadowCopyRefusesNetworkSources) {
  MakeFile("src/a.txt");
  SetSources({Windows("src") + "\\*.*"});
  // The cancel is already pending when the scan starts, and it has to be reset before the next
  // scan can succeed.
  progress_->OnCancel();
  EXPECT_EQ(BuildBackupItemList(job_, 0, nullptr), 0);
  progress_->ResetProgress();

  job_.m_pAdvanced->m_bOpenFileBackup = 1;
  EXPECT_EQ(BuildBackupItemList(job_, 0, nullptr), 1);
  ASSERT_EQ(job_.m_run.shadowNames.size(), 1u);
  // The shadow name mirrors the source path below the Vss folder with the drive's colon turned
  // into an underscore, so C:\x\a.txt becomes C_\x\a.txt there.
  EXPECT_EQ(job_.m_run.shadowNames[0], Windows("work") + "\\Vss\\C_" + Windows("src").substr(2) + "\\a.txt");
  // The length includes the backslash after Vss, so cutting that many characters off a shadow name
  // leaves a relative one that begins with C_.
  EXPECT_EQ(job_.m_run.shadowRootLength, (Windows("work") + "\\Vss\\").size());
  // One network source fails the whole scan, even though the local source before it could be
  // copied.
  SetSources({Windows("src") + "\\*.*", "\\\\srv\\share\\*.*"});
  EXPECT_EQ(BuildBackupItemList(job_, 0, nullptr), 0);
}

}  // namespace
}  // namespace harrowg9
