#pragma once
// One task of a script: what runs, one after the other, when the script is due.
#include <cstdint>
#include <string>

#include "hgmsche/core/ini_file.h"
#include "hgmsche/core/record_archive.h"

namespace hgmsche {

class CSvTask {
 public:
  std::string description;  // the name shown in the task list
  std::string command;      // the program chosen for the task; runs always start the main program
  std::string parameters;   // for the main program's tasks the quoted task-script path
  std::string folder;       // working folder of the started process
  std::int32_t windowStyle = 0;  // 0 normal, 1 minimized, 2 maximized, 3 hidden
  std::int32_t wait = 0;         // 1: the next task starts after this one has ended
  std::int32_t endTask = 0;      // 1: close the task after endTaskHrs:endTaskMins
  std::int32_t endTaskHrs = 0;
  std::int32_t endTaskMins = 0;
  std::int32_t cancel = 0;  // 1: an exit code 1-65500 drops the rest of the script's run
  std::int32_t deleteAfterRun = 0;  // "Delete": a "Once" script leaves the schedule after its run
  std::string status;       // stored and copied; the scheduler never sets it
  std::string secondText;   // kept in memory and copied only

  // The file form: the task's keys in the section; 1.
  int LoadFromIni(const std::string& section, const CIniFile& file);
  int SaveToIni(const std::string& section, CIniFile& file) const;
  // The binary form (the second text is not part of it).
  void Serialize(ArchiveWriter& archive) const;
  bool Serialize(ArchiveReader& archive);
  void CopyFrom(const CSvTask& other) { *this = other; }
};

// The schedule file's number forms. Numbers are written as the unsigned decimal of their low
// 32 bits and read back through the same 32 bits; times are written in full and read as 64-bit
// values, so times after January 2038 survive and older files read as before. Reading stops at
// the first character that is no digit; text that is no number reads 0.
std::string FormatFileNumber(std::int32_t value);
std::string FormatFileTime(std::int64_t value);
std::int32_t ParseFileNumber(const std::string& text);
std::int64_t ParseFileTime(const std::string& text);

}  // namespace hgmsche
