// The scheduler's entry point. It runs on the headless loop: the system scheduler has no
// display, and the user scheduler has no windows yet. SIGTERM ends it through the normal exit
// (or, when its main thread is stuck, through the termination watch's forced exit).
#include <string>
#include <vector>

#include "hgmsche/core/sv_app.h"
#include "platform/kernel/headless_loop.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/termination_watch.h"

int main(int argc, char** argv) {
  platform::TerminationPolicy termination;
  termination.onRequest = [] { platform::PostQuitMessage(0); };
  const platform::TerminationWatch watch(std::move(termination));
  hgmsche::CSvApp theApp;
  const std::vector<std::string> arguments(argv, argv + argc);
  if (!theApp.InitInstance(arguments)) return theApp.ExitInstance(0);
  return theApp.ExitInstance(platform::RunHeadlessLoop());
}
