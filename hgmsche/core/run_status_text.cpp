/*
 * Builds the status texts from an exit status, a signal or a start error. FailedRunStatus and
 * FailedStartStatus choose the words, and Failed gives them their common form with the number at
 * the end.
 */
#include "hgmsche/core/run_status_text.h"

#include <algorithm>
#include <cstdio>

#include "common/resource_strings.h"
#include "hgmsche/core/scheduler_log.h"
#include "platform/base/last_error.h"

namespace hgmsche {

namespace {

constexpr unsigned kFailedString = 144;         // "Failed - "
constexpr unsigned kStartupFailedString = 900;  // "Harrowgleam could not start"
constexpr unsigned kIncompleteString = 901;     // "Backup incomplete"
constexpr unsigned kBackupFailedString = 902;   // "Backup failed"
constexpr unsigned kOtherErrorString = 903;     // "Ended with an error"
constexpr unsigned kSignalString = 904;         // "Ended by signal %d"

std::string Failed(std::string text, long long code) {
  // Status 4 gives "Failed - Backup failed (4)".
  text = LoadResString(kFailedString) + text + " (" + std::to_string(code) + ")";
  // Without the cast, a byte such as 0xE9 would be negative where char is signed, and would be
  // blanked as if it were below 32.
  std::ranges::replace_if(text, [](char c) { return static_cast<unsigned char>(c) < 32; }, ' ');
  return text;
}

}  // namespace

// The locale profile has no separate user overrides, so this is the log's date and time.
std::string FormatDateTime(ScheduleTime time) { return FormatShortDateTime(time); }

std::string FormatSystemError(platform::DWORD code) {
  switch (code) {
    case platform::ERROR_FILE_NOT_FOUND: return "The program was not found";
    case platform::ERROR_PATH_NOT_FOUND: return "The path was not found";
    case platform::ERROR_ACCESS_DENIED: return "Access is denied";
    case platform::ERROR_NOT_ENOUGH_MEMORY: return "Not enough memory";
    case platform::ERROR_INVALID_PARAMETER: return "A parameter is not valid";
    case platform::ERROR_BAD_EXE_FORMAT: return "The program cannot be run";
    case platform::ERROR_FILENAME_EXCED_RANGE: return "The command line or folder is too long";
    case platform::ERROR_DIRECTORY: return "The working folder is not valid";
    default: return "System error " + std::to_string(code);
  }
}

std::string FailedRunStatus(platform::DWORD exitStatus, int signal) {
  // A signal takes precedence over the status for the words, but the number in parentheses is
  // still the exit status.
  if (signal != 0) {
    char text[64];
    // The resource string is the format itself and must keep exactly one %d; a text over 63
    // characters is cut.
    std::snprintf(text, sizeof text, LoadResString(kSignalString).c_str(), signal);
    return Failed(text, exitStatus);
  }
  switch (exitStatus) {
    case 1:
    case 2: return Failed(LoadResString(kStartupFailedString), exitStatus);
    case 3: return Failed(LoadResString(kIncompleteString), exitStatus);
    case 4: return Failed(LoadResString(kBackupFailedString), exitStatus);
    default: return Failed(LoadResString(kOtherErrorString), exitStatus);
  }
}

// An error without words of its own shows its number twice, as in "Failed - System error 1000
// (1000)".
std::string FailedStartStatus(platform::DWORD error) { return Failed(FormatSystemError(error), error); }

}  // namespace hgmsche
