#include "common/process_privileges.h"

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

platform::DWORD StartProcessUnelevated(const std::string& program, const std::string& commandLine) {
  platform::ProcessStartInfo info;
  info.commandLine = commandLine.empty() ? platform::QuoteArgument(program)
                                         : platform::QuoteArgument(program) + " " + commandLine;
  if (!platform::Process::Start(info)) {
    const platform::DWORD error = platform::GetLastError();
    return error == 0 ? platform::ERROR_FILE_NOT_FOUND : error;
  }
  return 0;
}

int StartProgramUnelevated(const std::string& program, const std::string& arguments) {
  return StartProcessUnelevated(program, arguments) == 0 ? 1 : 0;
}
