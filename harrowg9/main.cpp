// The backup application's entry point. With a display it becomes the windows program beside it
// before anything else happens; without one (the schedulers' runs, command lines, services) it
// runs here, and no window library is ever loaded: wx's initialisation fails without a display,
// and loading the toolkit alone would cost every scheduled run more than a small backup takes.
#include <cstdio>
#include <string>

#include "harrowg9/program_start.h"
#include "platform/kernel/front_end.h"
#include "platform/process/program_map.h"
#include "platform/process/replace_program.h"

int main(int argc, char** argv) {
  if (platform::ChooseFrontEnd(false) == platform::FrontEnd::Gui) {
    const std::string windowsProgram = platform::RunningProgramFolder() + "/" + harrowg9::kWindowsProgramName;
    const std::string reason = platform::ReplaceProgram(windowsProgram, argv);
    std::fprintf(stderr, "Harrowg9: the windows cannot be shown (%s: %s); running without them\n",
                 windowsProgram.c_str(), reason.c_str());
  }
  return harrowg9::RunProgram(argc, argv, nullptr);
}
