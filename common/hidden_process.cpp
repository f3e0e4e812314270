/*
 * Packs a command line and folder into a start request marked hidden and reports only whether it
 * started.
 */
#include "common/hidden_process.h"

#include "platform/process/process.h"

platform::BOOL RunHiddenProcess(std::string_view commandLine, std::string_view workingFolder) {
  platform::ProcessStartInfo info;
  info.commandLine = std::string(commandLine);
  info.workingFolder = std::string(workingFolder);
  info.hidden = true;
  return platform::Process::Start(info) ? platform::TRUE : platform::FALSE;
}
