// The scheduler's entry point. It runs on the headless loop: the system scheduler has no
// display, and the user scheduler has no windows yet. SIGTERM ends it through the normal exit.
#include <string>
#include <vector>

#include "hgmsche/core/sv_app.h"
#include "platform/kernel/headless_loop.h"

int main(int argc, char** argv) {
  const platform::TerminateAsQuit terminate;
  hgmsche::CSvApp theApp;
  const std::vector<std::string> arguments(argv, argv + argc);
  if (!theApp.InitInstance(arguments)) return theApp.ExitInstance(0);
  return theApp.ExitInstance(platform::RunHeadlessLoop());
}
