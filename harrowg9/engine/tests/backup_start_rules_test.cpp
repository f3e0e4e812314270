// What a backup run decides at its start and records at its end, without running one: the
// backup type's rules (archive name, append flag, date selection, new set), the date stamp, the
// volume numbers of the job-file entry and the exit status the run leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <memory>
#include <string>

#include "harrowg9/core/exit_status.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/engine/archive_date_stamp.h"
#include "harrowg9/engine/backup_type_rules.h"
#include "harrowg9/engine/job_run_entry.h"
#include "harrowg9/engine/run_outcome.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "records/history_record.h"

namespace harrowg9 {
namespace {

// The four times all differ, so a test can tell which one a rule picked. kToday is the midnight
// before kNow, 50,829 seconds earlier.
constexpr std::int64_t kNow = 1709647629;        // 2024-03-05 14:07:09 (UTC in these tests)
constexpr std::int64_t kLastBackup = 1709283600;  // 2024-03-01 09:00:00
constexpr std::int64_t kLastFull = 1706774400;    // 2024-02-01 08:00:00
constexpr std::int64_t kToday = 1709596800;       // 2024-03-05 00:00:00

// Stamps and local file times depend on the time zone, so each test runs in UTC and the zone found
// before it is put back afterwards. The environment belongs to the whole process, and a leftover
// change would reach tests that run later.
class StartRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied because the pointer from getenv may no longer hold once setenv replaces
    // the variable.
    if (const char* zone = std::getenv("TZ")) zone_ = zone;
    setenv("TZ", "UTC", 1);
    // The C library keeps its own zone data, and tzset makes it read the changed variable.
    tzset();
    job_.Reset();
    job_.CreatePages();
  }
  void TearDown() override {
    // An empty zone_ means there was no zone to put back, so the variable is removed instead of
    // being left at UTC.
    if (zone_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", zone_.c_str(), 1);
    }
    tzset();
  }

  std::string zone_;
  CTaskJob job_;
};

// Joins the two halves of each FILETIME into one 64-bit number, so that a single comparison covers
// both.
bool SameTime(const platform::FILETIME& a, const platform::FILETIME& b) {
  return platform::FileTimeToU64(a) == platform::FileTimeToU64(b);
}

TEST_F(StartRulesTest, BackupTypeDecidesNameSelectionAndSet) {
  // How much the job knows of an earlier set: nothing, the set's paths and the time of its full
  // backup, or also the time of its last backup.
  enum class Set { kNone, kFullOnly, kLastBackup };
  struct Case {
    const char* what;
    int type;
    int versions;
    Set set;
    const char* archive;
    int append;
    std::int64_t selectedAfter;  // 0: no date selection
    // newSet and freshFull are separate results: a daily backup starts a new set, 1, yet is not a
    // fresh full backup, 0.
    int newSet;
    int freshFull;
    bool lastPathIsArchive;
    bool fullPathIsArchive;
  };
  // An incremental or differential run with a complete set appends to the archive when versions is
  // 0, and gets a stamped name and no append flag otherwise. Incremental selects from kLastBackup,
  // differential from kLastFull. Without a set, or without the last backup's time, no date is
  // selected and a new set begins. A daily run selects from midnight and carries midnight in its
  // stamp, 00-00-00.
  const Case cases[] = {
      {"full, one version", kFullBackup, 0, Set::kLastBackup, "D:\\B\\Docs.zip", 0, 0, 1, 1, true, true},
      {"full, versions", kFullBackup, 1, Set::kNone, "D:\\B\\Docs (2024-03-05_14-07-09).zip", 0, 0, 1, 1, true, true},
      {"incremental without a set", kIncrementalBackup, 0, Set::kNone, "D:\\B\\Docs.zip", 0, 0, 1, 1, true, true},
      {"incremental into the archive", kIncrementalBackup, 0, Set::kLastBackup, "D:\\B\\Docs.zip", 1, kLastBackup, 0,
       0, true, false},
      {"incremental, versions", kIncrementalBackup, 2, Set::kLastBackup, "D:\\B\\Docs (2024-03-05_14-07-09).zip", 0,
       kLastBackup, 0, 0, true, false},
      {"incremental with new files", kIncrementalNewFilesBackup, 1, Set::kLastBackup,
       "D:\\B\\Docs (2024-03-05_14-07-09).zip", 0, kLastBackup, 0, 0, true, false},
      {"differential: since the full backup", kDifferentialBackup, 0, Set::kLastBackup, "D:\\B\\Docs.zip", 1,
       kLastFull, 0, 0, true, false},
      {"set without a time of its last backup", kDifferentialBackup, 1, Set::kFullOnly,
       "D:\\B\\Docs (2024-03-05_14-07-09).zip", 0, 0, 1, 0, true, true},
      {"daily, versions", kDailyBackup, 1, Set::kLastBackup, "D:\\B\\Docs (2024-03-05_00-00-00).zip", 0, kToday, 1, 0,
       true, true},
      {"daily, one version", kDailyBackup, 0, Set::kNone, "D:\\B\\Docs.zip", 0, kToday, 1, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    job_.Reset();
    job_.CreatePages();
    // The filter starts switched off, so finding it on after the call means that the rules enabled
    // it.
    job_.m_pDateFilter->m_bDateFilter = 0;
    job_.m_nBackupType = c.type;
    job_.m_nVersions = c.versions;
    if (c.set != Set::kNone) {
      // Both paths start at the old catalog, so either one equal to the archive afterwards must
      // have been replaced by the call.
      job_.m_strFullSetCatalogPath = job_.m_strLastCatalogPath = "C:\\Sets\\Docs\\Docs.zif";
      job_.m_nJobWordB = static_cast<std::uint32_t>(kLastFull);
    }
    if (c.set == Set::kLastBackup) job_.m_nJobWordA = static_cast<std::uint32_t>(kLastBackup);

    std::string archive = "D:\\B\\Docs.zip";
    // The archive name is changed in place, and the path checks below compare with the changed
    // name.
    ApplyBackupTypeRules(job_, archive, kNow, kNow);

    EXPECT_EQ(archive, c.archive);
    EXPECT_EQ(job_.m_run.appendFlag, c.append);
    EXPECT_EQ(job_.m_pDateFilter->m_bDateFilter != 0, c.selectedAfter != 0);
    if (c.selectedAfter != 0) {
      EXPECT_TRUE(SameTime(job_.m_run.dateThreshold, LocalFileTimeOf(c.selectedAfter)));
    }
    EXPECT_EQ(job_.m_bNewSet, c.newSet);
    EXPECT_EQ(job_.m_run.freshFull, c.freshFull);
    EXPECT_EQ(job_.m_strLastCatalogPath == archive, c.lastPathIsArchive);
    EXPECT_EQ(job_.m_strFullSetCatalogPath == archive, c.fullPathIsArchive);
    // The time of the last backup moves to now in each case, while the time of the full backup
    // moves only when a new set begins; otherwise later differential runs would lose their
    // starting point.
    EXPECT_EQ(job_.m_nJobWordA, static_cast<std::uint32_t>(kNow));
    EXPECT_EQ(job_.m_nJobWordB, c.newSet ? static_cast<std::uint32_t>(kNow) : static_cast<std::uint32_t>(kLastFull));
  }
}

TEST_F(StartRulesTest, DateStampGoesBeforeTheExtensionOrBecomesAFolder) {
  // The dot counts only in the last path part, so D:\Old.Sets\Docs gets its stamp at the end.
  // Format 2 puts the stamp below the path as a folder name, with a space in front of it unless
  // the path already ends in a backslash. An empty path yields the bare stamp.
  const struct {
    const char* path;
    int format;
    const char* finalTarget;
    const char* stamped;
    const char* stampedFinal;
  } cases[] = {
      {"D:\\Backup\\Docs.zip", 0, "", "D:\\Backup\\Docs (2024-03-05_14-07-09).zip", ""},
      {"", 0, "", "(2024-03-05_14-07-09)", ""},
      {"D:\\Old.Sets\\Docs", 0, "", "D:\\Old.Sets\\Docs (2024-03-05_14-07-09)", ""},
      {"D:\\Copies", 2, "", "D:\\Copies\\ (2024-03-05_14-07-09)", ""},
      {"D:\\Copies\\", 2, "", "D:\\Copies\\(2024-03-05_14-07-09)", ""},
      {"C:\\Temp\\Docs.zip", 0, "E:\\Docs.zip", "C:\\Temp\\Docs (2024-03-05_14-07-09).zip",
       "E:\\Docs (2024-03-05_14-07-09).zip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    job_.m_nArchiveFormat = c.format;
    // A final target that is set gets the same stamp as the path, so the two names keep matching;
    // an empty one stays empty.
    job_.m_run.finalTarget = c.finalTarget;
    std::string path = c.path;
    AppendDateStamp(path, &job_, kNow);
    EXPECT_EQ(path, c.stamped);
    EXPECT_EQ(job_.m_run.finalTarget, c.stampedFinal);
  }
}

// Kept versions are told apart by their stamp: a run in the second of an earlier version (its
// catalog or its archive there) takes the next free second instead of replacing that version.
TEST_F(StartRulesTest, AVersionTakesTheNextFreeSecondOfItsStamp) {
  const std::string root = hgtest::MakeTempDir("versions");
  // The catalog lookup goes through this process folder, so it is pointed into the temporary
  // directory before any free second is asked for.
  SetProcessFolder(ProcessFolder::BackupSetPath, platform::ToWindowsPath(root + "/sets"));
  job_.m_strTaskName = "Docs";
  job_.m_nVersions = 3;
  const std::string target = platform::ToWindowsPath(root + "/Docs.zip");
  EXPECT_EQ(FreeVersionTime(job_, target, kNow), kNow);

  std::string catalogName = "Docs";
  // Without a job only the given string is stamped, which yields the catalog name a version of
  // that second would have.
  AppendDateStamp(catalogName, nullptr, kNow);
  const std::string catalog = platform::ToPosixPath(MakeCatalogFilePath("Docs", catalogName));
  std::filesystem::create_directories(std::filesystem::path(catalog).parent_path());
  hgtest::WriteFile(catalog, "catalog");
  // The catalog takes second 09 and this archive takes second 10, each without its counterpart.
  // Either one is enough to block a second, so the first free one is 11, kNow + 2.
  hgtest::WriteFile(root + "/Docs (2024-03-05_14-07-10).zip", "archive");
  EXPECT_EQ(FreeVersionTime(job_, target, kNow), kNow + 2);

  job_.m_nVersions = 0;  // one version: the name has no stamp and is replaced on purpose
  EXPECT_EQ(FreeVersionTime(job_, target, kNow), kNow);
}

TEST_F(StartRulesTest, RunEntryTakesTheNextVolumesOfItsSet) {
  // From last volume 7, a run of 3 volumes takes 8 to 10 and a run of 1 takes 8 to 8. A run that
  // counts 0 volumes stays on 7, and a run without an archive records 0 and 0 and leaves the job's
  // number at 7.
  const struct {
    bool archiveMade;
    std::uint32_t lastVolume;
    unsigned runVolumes;
    std::uint32_t first;
    std::uint32_t last;
  } cases[] = {{true, 7, 0, 7, 7}, {true, 7, 1, 8, 8}, {true, 7, 3, 8, 10}, {false, 7, 3, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.runVolumes);
    // The reset also empties the run entries of the previous case, which the check for exactly one
    // entry relies on.
    job_.Reset();
    std::shared_ptr<ArchiveListing> listing = NewArchiveListing();
    listing->catalogPath = "C:\\Sets\\Docs\\Docs (2024-03-05_14-07-09).zif";
    job_.m_run.listing = listing.get();
    job_.m_run.history = std::make_unique<HistoryRecord>();
    job_.m_run.history->status = c.archiveMade ? kHistoryStatusDone : kHistoryStatusFailed;
    // Two files of 3 and 4 bytes give the expected count of 2 and total of 7, but only when an
    // archive was made.
    job_.m_run.filePaths = {"C:\\a.txt", "C:\\b.txt"};
    job_.m_run.fileSizes = {3, 4};
    job_.m_bArchiveMade = c.archiveMade ? 1 : 0;
    job_.m_nLastVolume = c.lastVolume;
    job_.m_run.volumeCount = c.runVolumes;

    AddJobRunEntry(job_);

    // Stops here if the entry is absent, since back() on an empty list is undefined.
    ASSERT_EQ(job_.m_runEntries.size(), 1u);
    const JobRunEntry& entry = job_.m_runEntries.back();
    EXPECT_EQ(entry.firstVolume, c.first);
    EXPECT_EQ(entry.lastVolume, c.last);
    // The entry keeps only the file name of the listing's catalog path, and an empty name when no
    // archive was made.
    EXPECT_EQ(std::string(entry.catalogName.data()), c.archiveMade ? "Docs (2024-03-05_14-07-09).zif" : "");
    EXPECT_EQ(entry.fileCount, c.archiveMade ? 2u : 0u);
    EXPECT_EQ(entry.totalBytes, c.archiveMade ? 7u : 0u);
    EXPECT_EQ(job_.m_nLastVolume, c.archiveMade ? c.last : c.lastVolume);
    if (c.archiveMade) {
      EXPECT_EQ(listing->runCounter2, static_cast<std::int32_t>(c.last));
    }
    // The listing ends with this loop pass, so the job's raw pointer to it is cleared first.
    job_.m_run.listing = nullptr;
  }
}

// A run that left files out never reports plain success; one that made no archive failed.
TEST_F(StartRulesTest, ExitStatusOfARun) {
  // The archive flag alone does not decide: a run with nothing to back up made no archive and
  // still exits as done. One locked file turns an otherwise finished run into an incomplete one,
  // as does an incomplete catalog.
  const struct {
    const char* what;
    bool history;
    std::int32_t status;
    bool archiveMade;
    unsigned lockedFiles;
    int exitStatus;
  } cases[] = {
      {"backed up", true, kHistoryStatusDone, true, 0, kExitDone},
      {"nothing to back up", true, kHistoryStatusNothingToBackUp, false, 0, kExitDone},
      {"a file was locked", true, kHistoryStatusDone, true, 1, kExitIncomplete},
      {"catalog incomplete", true, kHistoryStatusCatalogIncomplete, true, 0, kExitIncomplete},
      {"cancelled", true, kHistoryStatusFailed, false, 0, kExitRunFailed},
      {"engine failed", true, kHistoryStatusNone, false, 0, kExitRunFailed},
      {"never started", false, 0, false, 0, kExitRunFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The last case sets no history, so it depends on the reset dropping the record of the case
    // before it.
    job_.Reset();
    if (c.history) {
      job_.m_run.history = std::make_unique<HistoryRecord>();
      job_.m_run.history->status = c.status;
    }
    job_.m_bArchiveMade = c.archiveMade ? 1 : 0;
    job_.m_run.lockedCount = c.lockedFiles;
    EXPECT_EQ(RunExitStatus(job_), c.exitStatus);
  }
}

}  // namespace
}  // namespace harrowg9
