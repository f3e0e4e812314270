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

namespace {

// A failed wx check fails the running test instead of opening a dialog nobody answers.
void FailTestOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                      const wxString& message) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "wx check failed in " << function.utf8_string() << ": "
                                        << condition.utf8_string() << " " << message.utf8_string();
}

}  // namespace

int main(int argc, char** argv) {
  const hgtest::ProcessRoot root;
  testing::InitGoogleTest(&argc, argv);
  // Listing the cases (as the build does) runs none of them: it needs neither wx nor a display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (!platform::DisplayPresent()) {
    std::fprintf(stderr, "GUI tests need a display: run them through ctest (xvfb-run)\n");
    return 1;
  }
  // No accessibility bus or settings daemon in a test session; keep GTK from looking for them.
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);

  // The loop's own exit code cannot carry the result: a test that closes the last top-level
  // window ends the loop with 0 before the result is posted.
  static int testsResult = -1;
  platform::ApplicationCallbacks app;
  app.name = "Harrowgleam 9 tests";
  app.initInstance = [](platform::FrontEnd) {
    wxSetAssertHandler(FailTestOnAssert);
    wxTheApp->CallAfter([] {
      testsResult = RUN_ALL_TESTS();
      platform::PostQuitMessage(testsResult);
    });
    return true;
  };
  const int loopResult = platform::RunApplication(argc, argv, app);
  if (testsResult < 0) {
    std::fprintf(stderr, "The event loop ended before the tests had run\n");
    return loopResult != 0 ? loopResult : 1;
  }
  return testsResult;
}
