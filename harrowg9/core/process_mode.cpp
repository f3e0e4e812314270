/*
 * Turns the two process flags into one mode, from which the window class, log prefix and log file
 * name follow.
 */
#include "harrowg9/core/process_mode.h"

#include "common/path_helpers.h"
#include "harrowg9/core/process_state.h"

namespace harrowg9 {

ProcessMode ProcessModeOf(bool serviceChild, bool unattended) {
  // Tested first, so a service child stays one even when the unattended flag is set too.
  if (serviceChild) return ProcessMode::ServiceChild;
  return unattended ? ProcessMode::Unattended : ProcessMode::Interactive;
}

ProcessMode CurrentProcessMode() { return ProcessModeOf(ServiceChildFlag != 0, UnattendedFlag != 0); }

const char* MainWindowClassOf(ProcessMode mode) {
  return mode == ProcessMode::ServiceChild ? kServiceMainWindowClass : kMainWindowClass;
}

const char* ProgramLogPrefixOf(ProcessMode mode) {
  return mode == ProcessMode::ServiceChild ? "System Harrowgleam - " : "User Harrowgleam - ";
}

std::string ProgramLogFileNameOf(ProcessMode mode, std::string_view programFileName) {
  std::string name = GetFileNamePart(programFileName);
  // Only a dot exactly four characters from the end counts: "a.exe" gives "a.log", but "a.json"
  // gives "a.json.log".
  if (name.size() > 4 && name[name.size() - 4] == '.') name.resize(name.size() - 4);
  if (mode == ProcessMode::ServiceChild) name += 's';
  return name + ".log";
}

}  // namespace harrowg9
