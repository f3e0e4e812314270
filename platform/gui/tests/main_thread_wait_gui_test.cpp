// The main thread inside the wx loop waits for a worker that sends to one of its windows: the
// wait answers the sends at once, and the window's timer keeps ticking and the window keeps
// painting while it lasts.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/frame.h>

#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/tests/shared/main_thread_wait.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/timers.h"

namespace {

using namespace platform;

TEST(MainThreadWait, AWaitForAWorkerSendingToAWindowAnswersItAndKeepsTheWindowAlive) {
  for (const hgtest::WaitKind kind : {hgtest::WaitKind::WaitForExit, hgtest::WaitKind::Destructor}) {
    wxFrame frame(nullptr, wxID_ANY, "Waiting");
    int paints = 0;
    frame.Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
      wxPaintDC dc(&frame);
      ++paints;
    });
    hgtest::TickCounter ticks;
    SetWindowMessageHandler(&frame, hgtest::kSendingWorkerProbe,
                            [](WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) + 1; });
    SetWindowMessageHandler(&frame, WM_TIMER, [&](WPARAM, LPARAM) -> LRESULT {
      ticks.Tick();
      frame.Refresh();
      return 0;
    });
    frame.Show();
    ASSERT_NE(SetTimer(WindowHandleOf(&frame), 1, 10), 0u);
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return paints > 0; }));

    const int paintsBefore = paints;
    const hgtest::MainThreadWaitOutcome outcome = hgtest::WaitForSendingWorker(WindowHandleOf(&frame), ticks, kind);

    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.answeredSends, 5);
    EXPECT_GE(outcome.ticksDuringWait, hgtest::kTicksDuringWait);
    EXPECT_GT(paints, paintsBefore);
    KillTimer(WindowHandleOf(&frame), 1);
  }
}

}  // namespace
