/*
 * Builds stamped log lines and appends them to the scheduler's own log or to a single user's log.
 * InitSchedulerLog must run first, since it sets the path WriteLogLine writes to; until then those
 * lines are dropped. Both ways of writing share FormatLogLine for the stamp and escaping, then
 * WithCrLf for the line ends. One mutex covers the stored path and every append.
 */
#include "hgmsche/core/scheduler_log.h"

#include <ctime>
#include <mutex>

#include "common/control_characters.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "hgmsche/core/scheduler_folders.h"
#include "hgmsche/core/scheduler_state.h"
#include "platform/base/file_append.h"
#include "platform/base/file_operations.h"
#include "platform/base/locale.h"
#include "platform/base/path_trust.h"
#include "platform/base/state_root.h"
#include "platform/process/user_info.h"

namespace hgmsche {

namespace {

// Not recursive: a function holding it must not call SchedulerLogPath or AppendLogText.
std::mutex logLock;
std::string logPath;

// The log is a text file of CR LF lines.
std::string WithCrLf(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + 2);
  for (const char c : text) {
    // The text must come with bare LF ends; a CR LF already in it would become CR CR LF.
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

}  // namespace

std::string InitSchedulerLog() {
  const std::string path =
      JoinPath(GetLogFolder(), LogFileNameOf(kSchedulerProgramFile, TheSchedulerState().systemMode));
  platform::ULONGLONG size = 0;
  // A log of exactly the cap's size is kept; it has to grow beyond it to be deleted.
  if (GetPathKindAndSize64(path, &size) == PATH_FILE && size > kSchedulerLogSizeCap) platform::DeleteFile(path);
  std::lock_guard guard(logLock);
  logPath = path;
  return path;
}

std::string SchedulerLogPath() {
  std::lock_guard guard(logLock);
  return logPath;
}

std::string FormatShortDateTime(ScheduleTime time) {
  const std::time_t value = static_cast<std::time_t>(time);
  std::tm local{};
  // 30827 is the last year a SYSTEMTIME may hold, and the check also keeps the year within its
  // 16-bit field.
  if (!localtime_r(&value, &local) || local.tm_year + 1900 > 30827) return {};
  platform::SYSTEMTIME parts{};
  parts.wYear = static_cast<platform::WORD>(local.tm_year + 1900);
  parts.wMonth = static_cast<platform::WORD>(local.tm_mon + 1);
  parts.wDay = static_cast<platform::WORD>(local.tm_mday);
  // Both structures count weekdays from 0 for Sunday, so no shift is needed, unlike in
  // LocalTimeParts.
  parts.wDayOfWeek = static_cast<platform::WORD>(local.tm_wday);
  parts.wHour = static_cast<platform::WORD>(local.tm_hour);
  parts.wMinute = static_cast<platform::WORD>(local.tm_min);
  parts.wSecond = static_cast<platform::WORD>(local.tm_sec);
  const std::string date = platform::FormatDate(parts, platform::DATE_SHORTDATE);
  if (date.empty()) return {};
  return date + " " + platform::FormatTime(parts, platform::TIME_NOSECONDS);
}

std::string FormatLogLine(ScheduleTime time, bool systemMode, std::string_view text) {
  std::string line = FormatShortDateTime(time);
  line += systemMode ? " System Scheduler - " : " User Scheduler - ";
  // Escaping comes before the line end is added, so that the one LF of the line is its own.
  line += EscapeControlCharacters(text);
  line += '\n';
  return line;
}

void WriteLogLine(std::string_view text) {
  // SchedulerLogPath has released the lock by the time AppendLogText takes it.
  AppendLogText(SchedulerLogPath(), FormatLogLine(std::time(nullptr), TheSchedulerState().systemMode, text));
}

std::string UserLogPath(const std::string& userName) {
  platform::UserIdentity user;
  if (!platform::LookUpUserIdentity(userName, user)) return {};
  // The folder is named after the account the lookup found, not after the text passed in.
  return platform::MachineStateDir() + "/users/" + user.name + "/" + LogFileNameOf(kSchedulerProgramFile, true);
}

std::string WritableUserLogPath(const std::string& userName) {
  const std::string path = UserLogPath(userName);
  if (path.empty()) return {};
  const std::string folder = path.substr(0, path.rfind('/'));
  // The folder is the machine's: nobody but its owner may have put anything on the way.
  const uid_t owners[] = {0, platform::MachineOwner()};
  std::string why;
  // Mode 0755 lets users enter the folder and read there, while only its owner can add or replace
  // files.
  if (!platform::EnsureFolder(folder, 0755) || platform::JudgePath(folder, owners, why) != platform::PathTrust::kTrusted)
    return {};
  return path;
}

bool WriteUserLogLine(const std::string& userName, std::string_view text) {
  platform::UserIdentity user;
  const std::string path = WritableUserLogPath(userName);
  if (path.empty() || !platform::LookUpUserIdentity(userName, user)) return false;
  // The line always carries the system stamp, whatever the current mode, because these logs are
  // the system scheduler's.
  const std::string bytes = WithCrLf(FormatLogLine(std::time(nullptr), true, text));
  std::lock_guard guard(logLock);
  return platform::AppendToFileOfUser(path, bytes, user.uid, user.gid) != 0;
}

void AppendLogText(const std::string& path, std::string_view text) {
  // Converted before the lock is taken, which is then held for the append alone.
  const std::string bytes = WithCrLf(text);
  std::lock_guard guard(logLock);
  if (!path.empty()) platform::AppendToFile(path, bytes);
}

}  // namespace hgmsche
