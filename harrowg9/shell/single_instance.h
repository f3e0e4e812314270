#pragma once
// One interactive instance per desktop: a second start hands its command text to the first
// instance's main window and ends.
#include "harrowg9/shell/startup_command_line.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// Sends the command line's text to the running instance's window ("Harrowgleam9"), looking for
// it until waitMilliseconds have passed: the command text (a file alone, as the scheduler starts
// a task, included), or the shell's open command for a file the desktop opens, or the empty
// record (show yourself) when there is none. 0 when the first instance took it. 1 when no window answered:
// the text is then logged as dropped in the program log, never lost silently.
int ForwardToFirstInstance(const StartupCommandLine& commandLine, platform::DWORD waitMilliseconds);

}  // namespace harrowg9
