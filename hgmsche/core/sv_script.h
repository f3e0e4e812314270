#pragma once
// One script of the schedule: when something runs (type, start, end and the five schedule
// numbers) and its ordered, owned tasks.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hgmsche/core/ini_file.h"
#include "hgmsche/core/record_archive.h"
#include "hgmsche/core/schedule_time.h"
#include "hgmsche/core/sv_task.h"

namespace hgmsche {

// Schedule types (Type). Data1-Data5 mean, by type:
//   Daily: every n days; 1 weekdays only.  Weekly: every n weeks; day mask (bit 0 Sunday).
//   Monthly: 1 "On the" / 0 "On day"; ordinal 0-3 First-Fourth, 4 Last; weekday 0 Sunday;
//     day of month; month mask (bit 0 January).
//   Hourly, minutes interval: every n; 1 include start-up; 1 include shutdown; 1 weekdays only.
//   Backup reminder: days after the last backup.
enum ScheduleType : std::int32_t {
  kOnce = 0,
  kDaily = 1,
  kWeekly = 2,
  kMonthly = 3,
  kAtStartup = 4,
  kNotOffered = 5,
  kHourly = 6,
  kMinutesInterval = 7,
  kBackupReminder = 8,
};

// The owner key of a script made by the main program: this word followed by the user's name.
inline constexpr const char* kOwnerKeyWord = "Harrowgleam";

class CSvScript {
 public:
  static constexpr std::size_t kDataBytes = 48;

  CSvScript();
  CSvScript(const CSvScript& other);
  CSvScript& operator=(const CSvScript& other);

  std::string description;   // for the main program's scripts the task-script path
  std::int32_t prompt = 0;   // ask before each run
  std::int32_t notify = 0;   // show the backup reminder before the run
  std::int32_t runLogon = 0; // run only while the scheduler's user owns the script
  std::string creator;       // owner key
  ScheduleTime startTime;    // its hour and minute are the daily start time
  ScheduleTime startDate;    // only its date counts
  std::int32_t end = 0;      // 1: endDate applies
  ScheduleTime endDate;
  ScheduleTime lastRun;
  ScheduleTime check;        // when the reminder was last shown
  ScheduleTime promptCheck;  // when the start prompt was last shown
  // When the schedule was last set (added or changed): a start time that had passed by then
  // does not count, so a schedule never starts the moment it is made.
  ScheduleTime setTime;
  std::int32_t type = kOnce;
  // The 48-byte schedule block; Data1-Data5 are its first five values, the rest travels only in
  // the binary form.
  std::array<std::int32_t, kDataBytes / 4> data{};

  std::int32_t Data(int n) const { return data[static_cast<std::size_t>(n - 1)]; }
  void SetData(int n, std::int32_t value) { data[static_cast<std::size_t>(n - 1)] = value; }
  // Zeroes the block and copies the bytes to its start (at most 48).
  void SetScheduleData(const void* bytes, std::size_t length);

  // Unique to this object for the life of the process (a copy gets its own), so state kept
  // about a script is never taken for a later script that reuses its memory.
  std::uint64_t Identity() const { return identity_; }

  std::int32_t TaskCount() const { return static_cast<std::int32_t>(tasks_.size()); }
  // Null for a position outside the list.
  CSvTask* GetTask(int position) const;
  // A position outside 0 .. TaskCount-1 appends; else the task goes before it.
  void InsertTask(std::unique_ptr<CSvTask> task, int position);
  void RemoveTask(int position);

  // The file form: the script's own section, then one section "<section>-Task<m>" per task. A
  // task section the file lacks loads no task.
  int LoadFromIni(const std::string& section, const CIniFile& file);
  int SaveToIni(const std::string& section, CIniFile& file) const;
  // The binary form. Prompt, Notify, RunLogon, Creator, Check, PromptCheck and the set time are
  // not part of it: a loaded script keeps its defaults for them. Loading replaces the tasks.
  void Serialize(ArchiveWriter& archive) const;
  bool Serialize(ArchiveReader& archive);

 private:
  std::uint64_t identity_;
  std::vector<std::unique_ptr<CSvTask>> tasks_;
};

}  // namespace hgmsche
