/*
 * Answers questions about the system and the user's rights, and starts programs. A process's level
 * is worked out from its status file under /proc, and a start builds one command line from the
 * program and its arguments. The functions share no state.
 */
#include "common/process_privileges.h"

#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/last_error.h"
#include "platform/process/command_line.h"
#include "platform/process/os_version.h"
#include "platform/process/process.h"
#include "platform/process/user_info.h"

bool IsWindowsNT() {
  platform::OSVERSIONINFO info;
  return platform::GetVersionEx(info) && info.dwPlatformId == platform::VER_PLATFORM_WIN32_NT;
}

bool IsMemberOfAdministrators() { return platform::IsUserAnAdmin() != platform::FALSE; }

platform::DWORD GetProcessIntegrityLevel(platform::DWORD processId, platform::DWORD& level) {
  std::ifstream status("/proc/" + std::to_string(processId) + "/status");
  if (!status) return platform::ERROR_INVALID_PARAMETER;
  // "Uid:" real, effective, saved, file-system user.
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with("Uid:")) continue;
    std::istringstream ids(line.substr(4));
    unsigned long real = 0;
    unsigned long effective = 0;
    if (!(ids >> real >> effective)) return platform::ERROR_INVALID_DATA;
    // The second number decides: "Uid: 1000 0 0 0" gives the high level although the real user is
    // 1000.
    level = effective == 0 ? kHighIntegrityLevel : kMediumIntegrityLevel;
    return 0;
  }
  return platform::ERROR_INVALID_DATA;
}

platform::DWORD StartProcessUnelevated(const std::string& program, const std::string& commandLine) {
  platform::ProcessStartInfo info;
  // Only the program is quoted here. The command line is appended as it stands, so the caller must
  // already have quoted arguments with spaces.
  info.commandLine = commandLine.empty() ? platform::QuoteArgument(program)
                                         : platform::QuoteArgument(program) + " " + commandLine;
  if (!platform::Process::Start(info)) {
    const platform::DWORD error = platform::GetLastError();
    // A failed start that left no error code must not return 0, which means started.
    return error == 0 ? platform::ERROR_FILE_NOT_FOUND : error;
  }
  return 0;
}

int StartProgramUnelevated(const std::string& program, const std::string& arguments) {
  return StartProcessUnelevated(program, arguments) == 0 ? 1 : 0;
}
