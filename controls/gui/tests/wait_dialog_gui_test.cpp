// The "please wait" window under a display: a worker's ShowWaitDialog puts one window on the main
// thread, the listing callback steps its busy control, and the control also animates from its
// timer while the main thread is free.
#include <gtest/gtest.h>

#include <wx/dialog.h>

#include <atomic>
#include <thread>

#include "controls/gui/snag_wait_dialog.h"
#include "controls/gui/snag_wait_window.h"
#include "controls/control_messages.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

namespace {

// Runs `work` on a worker thread while the main thread keeps running wx events.
void OnWorker(const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
  });
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return done.load(); }));
  worker.join();
}

CSnagWait1* ShownWaitDialog() {
  return dynamic_cast<CSnagWait1*>(platform::WindowFromHandle(CurrentWaitDialog()));
}

}  // namespace

TEST(WaitDialogGui, WorkerShowsOneWindowOnTheMainThreadAndStepsIt) {
  SetWaitWindowFactory(MakeSnagWaitWindow);
  OnWorker([] {
    ShowWaitDialog(0, "First");
    ShowWaitDialog(0, "Harrowgleam is listing the archive.  Please wait...");
  });
  CSnagWait1* dialog = ShownWaitDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(hgtest::WaitForWindow("Harrowgleam 9"), dialog);
  EXPECT_EQ(dialog->Text(), "Harrowgleam is listing the archive.  Please wait...");
  int shownDialogs = 0;
  for (wxWindow* window : wxTopLevelWindows)
    if (dynamic_cast<CSnagWait1*>(window) && window->IsShown()) ++shownDialogs;
  EXPECT_EQ(shownDialogs, 1);

  const int before = dialog->BusyControl().Control().Position();
  OnWorker([] {
    for (int step = 0; step < 3; ++step) StepWaitWindowCallback(nullptr, 0, WaitWindowContext(CurrentWaitDialog()));
    const std::string text = "Verifying a.txt...";
    platform::SendMessage(CurrentWaitDialog(), UM_WAIT_SET_TEXT, reinterpret_cast<platform::WPARAM>(text.c_str()), 0);
  });
  EXPECT_EQ(dialog->BusyControl().Control().Position(), before + 3);
  EXPECT_EQ(dialog->Text(), "Verifying a.txt...");

  // Its timer moves it while the main thread is free; starting twice leaves one timer running.
  dialog->BusyControl().Control().StartAnimation();
  dialog->BusyControl().Control().StartAnimation();
  const int animatedFrom = dialog->BusyControl().Control().Position();
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return dialog->BusyControl().Control().Position() >= animatedFrom + 3; }));
  dialog->BusyControl().Control().StopAnimation();

  const platform::HWND handle = CurrentWaitDialog();
  OnWorker([] {
    CloseWaitDialog();
    CloseWaitDialog();
  });
  EXPECT_EQ(CurrentWaitDialog(), 0u);
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return !platform::IsWindow(handle); }));
  SetWaitWindowFactory({});
}

}  // namespace harrowg9
