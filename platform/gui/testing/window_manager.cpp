/*
 * Runs openbox as a child process for the lifetime of one object. The constructor starts it and
 * serves events until the root window shows a manager; the destructor ends and reaps it.
 */
#include "platform/gui/testing/window_manager.h"

#include <signal.h>
#include <sys/wait.h>

#include "hgtest/peer_process.h"
#include "hgtest/test_root.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"

namespace hgtest {

WindowManager::WindowManager() : pid_(SpawnPeer({"/usr/bin/openbox", "--sm-disable"}, Root() + "/openbox.log")) {
  if (pid_ <= 0) return;
  // A manager announces itself with the root window's supporting-manager property.
  managing_ = RunEventsUntil([] {
    const auto property = RunDisplayTool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
    return property && property->find("window id") != std::string::npos;
  });
}

WindowManager::~WindowManager() {
  // Without a child there is nothing to signal: kill with 0 would hit the test's own process
  // group.
  if (pid_ <= 0) return;
  // A negative number addresses the process group, so the manager's own children get the signal
  // too.
  kill(-pid_, SIGTERM);
  // Blocks until the manager has exited, and leaves no zombie behind.
  waitpid(pid_, nullptr, 0);
}

}  // namespace hgtest
