// Window handles of wx windows: posts, sends and timers to a main-thread window are handled on
// the main thread inside the wx loop, from any thread; destroying the window kills its handle.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/thread.h>

#include <atomic>
#include <thread>

#include "platform/base/last_error.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/kernel/window_requests.h"

namespace {

using namespace platform;

constexpr UINT kPosted = WM_USER + 1;
constexpr UINT kSent = WM_USER + 2;
constexpr UINT_PTR kTimerId = 7;

// A test that destroys the frame itself must set frame_ to null, or TearDown would destroy it a
// second time.
class WindowBinding : public testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "Binding");
    frame_->Show();
    hwnd_ = WindowHandleOf(frame_);
    ASSERT_NE(hwnd_, 0u);
  }
  void TearDown() override {
    if (frame_) frame_->Destroy();
  }

  wxFrame* frame_ = nullptr;
  HWND hwnd_ = 0;
};

TEST_F(WindowBinding, PostsAndSendsFromAWorkerAreHandledOnTheMainThreadInsideTheWxLoop) {
  std::atomic<LPARAM> posted{0};
  std::atomic<bool> offMainThread{false};
  SetWindowMessageHandler(frame_, kPosted, [&](WPARAM, LPARAM lParam) -> LRESULT {
    // Keeps its value once true, so a later call on the main thread cannot hide an earlier one
    // elsewhere.
    offMainThread = offMainThread || !wxIsMainThread();
    posted = lParam;
    return 0;
  });
  SetWindowMessageHandler(frame_, kSent, [&](WPARAM wParam, LPARAM) -> LRESULT {
    offMainThread = offMainThread || !wxIsMainThread();
    // 21 comes back as 42, which cannot be mistaken for the 0 of a message without a handler.
    return static_cast<LRESULT>(wParam * 2);
  });
  EXPECT_EQ(WindowHandleOf(frame_), hwnd_) << "one handle per window";
  EXPECT_EQ(WindowFromHandle(hwnd_), frame_);

  std::atomic<bool> postAccepted{false};
  // -1 means no answer yet. It cannot be 0, as that is what a failed send returns, and the wait
  // below should end on that too.
  std::atomic<LRESULT> sendResult{-1};
  std::thread worker([&] {
    postAccepted = PostMessage(hwnd_, kPosted, 0, 42) != FALSE;
    sendResult = SendMessage(hwnd_, kSent, 21, 0);
  });
  // Events must run before the join: the worker's send blocks until the main thread has answered
  // it, so joining first would leave both threads waiting for each other.
  const bool handled = hgtest::RunEventsUntil([&] { return posted == 42 && sendResult != -1; });
  worker.join();

  EXPECT_TRUE(handled);
  EXPECT_TRUE(postAccepted);
  EXPECT_EQ(sendResult, 42);
  EXPECT_FALSE(offMainThread);
}

TEST_F(WindowBinding, AWindowTimerTicksInsideTheWxLoop) {
  int ticks = 0;
  SetWindowMessageHandler(frame_, WM_TIMER, [&](WPARAM id, LPARAM) -> LRESULT {
    if (id == kTimerId) ++ticks;
    return 0;
  });
  ASSERT_EQ(SetTimer(hwnd_, kTimerId, 10), kTimerId);
  // Three ticks show that the timer repeats; one could come from a timer that fires once.
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return ticks >= 3; }));
  EXPECT_TRUE(KillTimer(hwnd_, kTimerId));
}

// The frame has no handlers of its own here, so the binding's default handling answers the title
// requests.
TEST_F(WindowBinding, TitleRequestsFromAWorkerReachTheFrame) {
  std::atomic<bool> done{false};
  // Needs no lock: the worker writes it, and the main thread reads it only after the join.
  std::string title;
  std::thread worker([&] {
    SetWindowText(hwnd_, "Loading 'C:\\a.zip'");
    title = GetWindowText(hwnd_);
    UpdateWindow(hwnd_);
    done = true;
  });
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(title, "Loading 'C:\\a.zip'");
  EXPECT_EQ(frame_->GetTitle(), "Loading 'C:\\a.zip'");
}

TEST_F(WindowBinding, DestroyingTheWindowKillsItsHandleButAChildsDoesNotKillTheParents) {
  auto* child = new wxPanel(frame_);
  const HWND childHandle = WindowHandleOf(child);
  ASSERT_NE(childHandle, 0u);
  // A child window is destroyed at once, unlike a frame, so its handle can be checked on the next
  // line. Its destroy event also climbs to the frame, whose binding must ignore it.
  child->Destroy();
  EXPECT_FALSE(IsWindow(childHandle));
  EXPECT_TRUE(IsWindow(hwnd_));

  frame_->Destroy();  // top-level windows go when the loop is idle
  frame_ = nullptr;
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return !IsWindow(hwnd_); }));
  EXPECT_EQ(WindowFromHandle(hwnd_), nullptr);
  EXPECT_FALSE(PostMessage(hwnd_, kPosted, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  // A send has only its result to report with, so a dead handle gives 0.
  EXPECT_EQ(SendMessage(hwnd_, kSent, 1, 0), 0);
}

}  // namespace
