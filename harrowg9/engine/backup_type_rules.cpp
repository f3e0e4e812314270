/*
 * Turns the task's backup type into the settings of one run. Apply picks the rule; each rule may
 * set the date threshold, stamp the archive path, and then store that path and the run's time in
 * the job. Those stored values are what the next run of the set reads, so the job must hold the
 * last run's values on entry.
 */
#include "harrowg9/engine/backup_type_rules.h"

#include "harrowg9/engine/archive_date_stamp.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/times.h"

namespace harrowg9 {
namespace {

// The start of the local day of the time, in seconds since 1970 and as its local calendar day.
std::int64_t StartOfLocalDay(std::int64_t time, platform::SYSTEMTIME& day) {
  const platform::FILETIME local = LocalFileTimeOf(time);
  platform::FileTimeToSystemTime(&local, &day);
  // The clock fields are cleared in local time and only then converted back; clearing them in UTC
  // would give another instant wherever the zone has an offset.
  day.wHour = day.wMinute = day.wSecond = day.wMilliseconds = 0;
  platform::FILETIME midnightLocal{};
  platform::FILETIME midnight{};
  platform::SystemTimeToFileTime(&day, &midnightLocal);
  platform::LocalFileTimeToFileTime(&midnightLocal, &midnight);
  return platform::TimeTFromFileTime(midnight);
}

class TypeRules {
 public:
  TypeRules(CTaskJob& job, std::string& archivePath, std::int64_t now, std::int64_t versionTime)
      : job_(job), archivePath_(archivePath), now_(now), versionTime_(versionTime) {}

  void Apply() {
    switch (job_.m_nBackupType) {
      case kFullBackup:
        NewFullSet();
        break;
      case kIncrementalBackup:
      case kIncrementalNewFilesBackup:
      case kDifferentialBackup:
        AddToSet();
        break;
      case kDailyBackup:
        Daily();
        break;
      default:
        break;
    }
  }

 private:
  void NewFullSet() {
    job_.m_run.freshFull = 1;
    Stamp(versionTime_);
    StartSet();
  }

  void AddToSet() {
    job_.m_run.newFilesListFlag = job_.m_nBackupType == kIncrementalBackup ? 0 : 1;
    // Without a full backup there is nothing to add to, so the run becomes a full one.
    if (job_.m_strFullSetCatalogPath.empty()) return NewFullSet();
    // A catalog is known but no time of a last backup: a set is started without a date selection,
    // and freshFull isn't set here.
    if (job_.m_nJobWordA == 0) {
      Stamp(versionTime_);
      StartSet();
      return;
    }
    // Word B changes only when a set starts, word A on every run. After a full backup at 1000 and
    // an incremental one at 2000, a differential run selects from 1000, an incremental one from
    // 2000. Both must be read before word A is overwritten below.
    const std::uint32_t since = job_.m_nBackupType == kDifferentialBackup ? job_.m_nJobWordB : job_.m_nJobWordA;
    SelectWrittenAfter(since);
    if (KeepsVersions()) {
      Stamp(versionTime_);
    } else {
      job_.m_run.appendFlag = 1;
    }
    // Stored after stamping, so the job records the name this run really uses. The full set's path
    // stays untouched.
    job_.m_strLastCatalogPath = archivePath_;
    job_.m_nJobWordA = Seconds(now_);
  }

  // Every run of one day makes the same name, ending in the date and _00-00-00.
  void Daily() {
    platform::SYSTEMTIME today{};
    const std::int64_t midnight = StartOfLocalDay(now_, today);
    CConfigDateFilterPage& filter = *job_.m_pDateFilter;
    filter.m_nAfterDay = today.wDay;
    filter.m_nAfterMonth = today.wMonth;
    filter.m_nAfterYear = today.wYear;
    SelectWrittenAfter(midnight);
    Stamp(midnight);
    StartSet();
  }

  void StartSet() {
    // Callers stamp the path first; both catalog paths then name this archive, and both times
    // start equal.
    job_.m_strLastCatalogPath = job_.m_strFullSetCatalogPath = archivePath_;
    job_.m_nJobWordA = job_.m_nJobWordB = Seconds(now_);
    job_.m_bNewSet = 1;
  }

  void SelectWrittenAfter(std::int64_t time) {
    job_.m_pDateFilter->m_bDateFilter = 1;
    job_.m_run.dateThreshold = LocalFileTimeOf(time);
  }

  bool KeepsVersions() const { return job_.m_nVersions > 0; }
  void Stamp(std::int64_t time) {
    if (KeepsVersions()) AppendDateStamp(archivePath_, &job_, time);
  }
  static std::uint32_t Seconds(std::int64_t time) { return static_cast<std::uint32_t>(time); }

  CTaskJob& job_;
  std::string& archivePath_;
  const std::int64_t now_;
  const std::int64_t versionTime_;
};

}  // namespace

void ApplyBackupTypeRules(CTaskJob& job, std::string& archivePath, std::int64_t now, std::int64_t versionTime) {
  TypeRules(job, archivePath, now, versionTime).Apply();
}

}  // namespace harrowg9
