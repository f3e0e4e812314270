// The main of GUI test programs: the state root of every test process, then the program
// bootstrap in GUI mode; the tests run on the main thread from inside the wx loop, so the main
// thread's message queue, timers, modal dialogs and the wx prompter all work as in the programs.
#include <gtest/gtest.h>

#include <wx/app.h>

#include <cstdio>
#include <cstdlib>

#include "hgtest/process_root.h"
#include "platform/gui/application_bootstrap.h"
#include "platform/kernel/message_loop.h"

int main(int argc, char** argv) {
  const hgtest::ProcessRoot root;
  testing::InitGoogleTest(&argc, argv);
  if (!platform::DisplayPresent()) {
    std::fprintf(stderr, "GUI tests need a display: run them through ctest (xvfb-run)\n");
    return 1;
  }
  // No accessibility bus or settings daemon in a test session; keep GTK from looking for them.
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);

  platform::ApplicationCallbacks app;
  app.name = "Harrowgleam 9 tests";
  app.initInstance = [](platform::FrontEnd) {
    wxTheApp->CallAfter([] { platform::PostQuitMessage(RUN_ALL_TESTS()); });
    return true;
  };
  return platform::RunApplication(argc, argv, app);
}
