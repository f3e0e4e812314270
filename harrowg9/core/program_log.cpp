#include "harrowg9/core/program_log.h"

#include <mutex>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "harrowg9/core/process_state.h"
#include "platform/base/file_append.h"
#include "platform/base/file_operations.h"
#include "platform/base/locale.h"
#include "platform/base/times.h"

namespace harrowg9 {
namespace {

// Serialises the writes of all threads, and the path against its one change at start-up.
std::mutex logMutex;
std::string logPath;

void DeleteWhenOverCap(const std::string& path) {
  platform::ULONGLONG size = 0;
  if (GetPathKindAndSize64(path, &size) == PATH_FILE && size > kProgramLogSizeCap) platform::DeleteFile(path);
}

}  // namespace

void InitProgramLog() {
  const ProcessMode mode = CurrentProcessMode();
  const std::string folder =
      mode == ProcessMode::ServiceChild ? ProgramFolder : GetProcessFolder(ProcessFolder::LogFolderPath);
  const std::string path = JoinPath(folder, ProgramLogFileNameOf(mode, ProgramFileName));
  std::lock_guard guard(logMutex);
  logPath = path;
  DeleteWhenOverCap(path);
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
  line += text;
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

}  // namespace harrowg9
