/*
 * Holds the process-wide scheduler state, reads the command line and classes the operating system.
 * ParseSchedulerSwitches does not touch the shared state: it returns its findings, and applying
 * them is up to the caller.
 */
#include "hgmsche/core/scheduler_state.h"

#include <algorithm>
#include <cctype>

#include "platform/process/os_version.h"

namespace hgmsche {

SchedulerState& TheSchedulerState() {
  // Built on the first call and shared by every caller after it; the language makes that first
  // construction thread-safe, but not later access to the members.
  static SchedulerState state;
  return state;
}

SchedulerSwitches ParseSchedulerSwitches(const std::vector<std::string>& arguments) {
  SchedulerSwitches switches;
  // Starts at 1 because argument 0 is the program itself.
  for (std::size_t index = 1; index < arguments.size(); ++index) {
    std::string word = arguments[index];
    // Taken as unsigned char because tolower is undefined for negative values, which bytes above
    // 127 may be.
    std::ranges::transform(word, word.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool logon = word == "-s" || word == "/s";
    const bool system = word == "-v" || word == "/v";
    const bool help = word == "--help" || word == "-h" || word == "/?";
    if (!logon && !system && !help) {
      // Keeps the first unknown word in its original case.
      if (switches.unknownSwitch.empty()) switches.unknownSwitch = arguments[index];
      continue;
    }
    // Only the first argument chooses the mode: "-v -s" gives the system scheduler. Later words
    // are still checked for unknown ones.
    if (index > 1) continue;
    switches.startedAtLogon = logon || system;
    switches.systemMode = system;
    switches.help = help;
  }
  return switches;
}

const char* SchedulerHelpText() {
  return "usage: hgmSche [-s | -v]\n"
         "\n"
         "The scheduler starts the scheduled backup tasks at their times. A second start of the user\n"
         "scheduler shows the window of the one that runs and ends.\n"
         "\n"
         "  (none)           the user scheduler: the user's own tasks, its window hidden until shown\n"
         "  -s, /s           the user scheduler as started at logon\n"
         "  -v, /v           the system scheduler: every user's tasks, without windows (run as root\n"
         "                   by the service hgmservice9.service)\n"
         "  -h, --help, /?   show this text\n"
         "\n"
         "Closing the user scheduler's window hides it and the tasks go on running at their times;\n"
         "its File > Close ends the scheduler. An unknown switch starts no scheduler: exit status 2.\n";
}

// 0 stands for a failed query or a version outside the table. Platform WINDOWS gives 1 or 2, NT
// 5.0 to 5.2 give 3 to 5, and every NT 6.x gives 6; NT 10 falls through to 0.
int GetOsVersionClass() {
  platform::OSVERSIONINFO version;
  if (!platform::GetVersionEx(version)) return 0;
  if (version.dwPlatformId == platform::VER_PLATFORM_WIN32_WINDOWS) return version.dwMinorVersion == 0 ? 1 : 2;
  if (version.dwPlatformId != platform::VER_PLATFORM_WIN32_NT) return 0;
  if (version.dwMajorVersion == 6) return 6;
  if (version.dwMajorVersion != 5) return 0;
  switch (version.dwMinorVersion) {
    case 0: return 3;
    case 1: return 4;
    case 2: return 5;
    default: return 0;
  }
}

}  // namespace hgmsche
