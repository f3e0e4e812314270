#include "hgmsche/core/scheduler_log.h"

#include <ctime>
#include <mutex>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "hgmsche/core/scheduler_folders.h"
#include "hgmsche/core/scheduler_state.h"
#include "platform/base/file_append.h"
#include "platform/base/file_operations.h"
#include "platform/base/locale.h"

namespace hgmsche {

namespace {

std::mutex logLock;
std::string logPath;

}  // namespace

std::string InitSchedulerLog() {
  const std::string path =
      JoinPath(GetLogFolder(), LogFileNameOf(kSchedulerProgramFile, TheSchedulerState().systemMode));
  platform::ULONGLONG size = 0;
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
  if (!localtime_r(&value, &local) || local.tm_year + 1900 > 30827) return {};
  platform::SYSTEMTIME parts{};
  parts.wYear = static_cast<platform::WORD>(local.tm_year + 1900);
  parts.wMonth = static_cast<platform::WORD>(local.tm_mon + 1);
  parts.wDay = static_cast<platform::WORD>(local.tm_mday);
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
  line += text;
  line += '\n';
  return line;
}

void WriteLogLine(std::string_view text) {
  AppendLogText(SchedulerLogPath(), FormatLogLine(std::time(nullptr), TheSchedulerState().systemMode, text));
}

void AppendLogText(const std::string& path, std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + 2);
  for (const char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  std::lock_guard guard(logLock);
  if (!path.empty()) platform::AppendToFile(path, bytes);
}

}  // namespace hgmsche
