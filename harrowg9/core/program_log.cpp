#include "harrowg9/core/program_log.h"

#include <cstdio>
#include <mutex>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "harrowg9/core/process_state.h"
#include "platform/base/file_append.h"
#include "platform/base/file_operations.h"
#include "platform/base/locale.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/base/times.h"
#include "platform/ui/host_log.h"

namespace harrowg9 {
namespace {

// Serialises the writes of all threads, and the path against its one change at start-up.
std::mutex logMutex;
std::string logPath;

void DeleteWhenOverCap(const std::string& path) {
  platform::ULONGLONG size = 0;
  if (GetPathKindAndSize64(path, &size) == PATH_FILE && size > kProgramLogSizeCap) platform::DeleteFile(path);
}

std::string StateFolder(const std::string& posixFolder) {
  platform::EnsureFolder(posixFolder);
  return platform::ToWindowsPath(posixFolder);
}

// Every mode's log, a service child's too, lies in the user's own folders: a service child runs
// as its user, who could neither write nor read a log beside a program that root installed.
// A log folder the user removed is made again: the program log and every task log of the run
// would otherwise be skipped line by line without a word.
std::string LogFolder() {
  const std::string folder = GetProcessFolder(ProcessFolder::LogFolderPath);
  if (folder.empty()) return StateFolder(platform::UserDataDir());
  platform::EnsureFolder(platform::ToPosixPath(folder));
  return folder;
}

}  // namespace

void InitProgramLog() {
  const ProcessMode mode = CurrentProcessMode();
  const std::string path = JoinPath(LogFolder(), ProgramLogFileNameOf(mode, ProgramFileName));
  std::lock_guard guard(logMutex);
  logPath = path;
  DeleteWhenOverCap(path);
  // Libraries loaded into the program (the disc writer) write their notes here too.
  platform::SetHostLogSink([](const std::string& line) { WriteProgramLog(line); });
}

std::string ProgramLogPath() {
  std::lock_guard guard(logMutex);
  return logPath;
}

std::string FormatProgramLogLine(const platform::SYSTEMTIME& localTime, ProcessMode mode, std::string_view text) {
  std::string line = platform::FormatDate(localTime, platform::DATE_SHORTDATE);
  line += ' ';
  line += platform::FormatTime(localTime, platform::TIME_NOSECONDS);
  line += ' ';
  line += ProgramLogPrefixOf(mode);
  line += EscapeControlCharacters(text);
  line += "\r\n";
  return line;
}

void WriteProgramLog(std::string_view text) {
  platform::SYSTEMTIME now;
  platform::GetLocalTime(&now);
  const std::string line = FormatProgramLogLine(now, CurrentProcessMode(), text);
  std::lock_guard guard(logMutex);
  if (!logPath.empty()) platform::AppendToFile(logPath, line);
}

void ReportUnattendedFailure(std::string_view text, std::string_view detail) {
  WriteProgramLog(text);
  std::string line = (ProgramFileName.empty() ? std::string("Harrowg9") : ProgramFileName) + ": ";
  line += EscapeControlCharacters(text);
  if (!detail.empty()) line += " (" + EscapeControlCharacters(detail) + ")";
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace harrowg9
