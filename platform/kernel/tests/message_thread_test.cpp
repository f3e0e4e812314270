#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/kernel/application_start.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/message_thread.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "message_test_support.h"

namespace platform {
namespace {

using hgtest::ClosureThread;
using hgtest::Counter;

constexpr UINT UM_START = WM_APP + 1;
constexpr UINT UM_NEXT = WM_APP + 2;

// The start message of a run is posted right after the thread object is made, before or while the
// thread starts; it must never be lost.
TEST(MessageThread, MessagesPostedAroundCreationAllArriveInOrder) {
  for (int round = 0; round < 50; ++round) {
    std::vector<UINT> seen;
    Counter done;
    {
      ClosureThread thread;
      thread.Handle(UM_START, [&](WPARAM w, LPARAM) { seen.push_back(static_cast<UINT>(w)); });
      thread.Handle(UM_NEXT, [&](WPARAM w, LPARAM) {
        seen.push_back(static_cast<UINT>(w));
        done.Add();
      });
      ASSERT_TRUE(thread.PostThreadMessage(UM_START, 1, 0));
      ASSERT_TRUE(thread.CreateThread());
      ASSERT_TRUE(PostThreadMessage(thread.ThreadId(), WM_APP + 99, 0, 0));  // no handler: dropped
      ASSERT_TRUE(thread.PostThreadMessage(UM_NEXT, 2, 0));
      ASSERT_TRUE(done.WaitAtLeast(1));
    }
    EXPECT_EQ(seen, (std::vector<UINT>{1, 2}));
  }
}

TEST(MessageThread, PostToEndedOrUnknownThreadFails) {
  DWORD id = 0;
  {
    ClosureThread thread;
    ASSERT_TRUE(thread.CreateThread());
    id = thread.ThreadId();
  }
  SetLastError(0);
  EXPECT_FALSE(PostThreadMessage(id, UM_START, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
  EXPECT_FALSE(PostThreadMessage(0xFFFFFFF0u, UM_START, 0, 0));
}

class QuitWithCodeThread : public MessageThread {
 public:
  explicit QuitWithCodeThread(bool initSucceeds) : initSucceeds_(initSucceeds) {
    OnMessage(UM_START, [this](WPARAM w, LPARAM) {
      handled_ = true;
      PostQuitMessage(static_cast<int>(w));
    });
  }
  bool handled_ = false;

 protected:
  BOOL InitInstance() override { return initSucceeds_ ? TRUE : FALSE; }
  int ExitInstance() override { return initSucceeds_ ? QuitCode() + 100 : -1; }

 private:
  bool initSucceeds_;
};

TEST(MessageThread, QuitCodeReachesExitInstanceAndFailedInitSkipsTheLoop) {
  QuitWithCodeThread running(true);
  running.PostThreadMessage(UM_START, 7, 0);
  ASSERT_TRUE(running.CreateThread());
  ASSERT_TRUE(running.WaitForExit(20000));
  EXPECT_TRUE(running.handled_);
  EXPECT_EQ(running.ExitCode(), 107);

  QuitWithCodeThread refused(false);
  refused.PostThreadMessage(UM_START, 7, 0);
  ASSERT_TRUE(refused.CreateThread());
  ASSERT_TRUE(refused.WaitForExit(20000));
  EXPECT_FALSE(refused.handled_);
  EXPECT_EQ(refused.ExitCode(), -1);
  EXPECT_FALSE(refused.CreateThread());  // once only
}

class SelfDeletingThread : public MessageThread {
 public:
  explicit SelfDeletingThread(Counter& deleted) : deleted_(deleted) {}
  ~SelfDeletingThread() override { deleted_.Add(); }

 private:
  Counter& deleted_;
};

TEST(MessageThread, AutoDeleteThreadDeletesItselfAfterQuit) {
  Counter deleted;
  auto* thread = new SelfDeletingThread(deleted);
  thread->SetAutoDelete(true);
  ASSERT_TRUE(thread->CreateThread());
  ASSERT_TRUE(thread->PostThreadMessage(WM_QUIT, 0, 0));
  EXPECT_TRUE(deleted.WaitAtLeast(1));
}

// A thread-local object that takes its time to go, as a run thread's compressors and caches do
// after the run has handed its end on.
struct SlowToLetGo {
  std::atomic<bool>* gone = nullptr;
  ~SlowToLetGo() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (gone != nullptr) gone->store(true);
  }
};

class HandsOnThenLetsGo : public MessageThread {
 public:
  explicit HandsOnThenLetsGo(std::atomic<bool>& gone) {
    OnMessage(UM_START, [&gone](WPARAM, LPARAM) {
      thread_local SlowToLetGo slow;
      slow.gone = &gone;
      PostQuitMessage(0);
    });
  }
};

// A process ending after its last run must not pull its static objects from under the run
// thread's last steps.
TEST(MessageThread, WaitingForSelfDeletingThreadsEndsAfterTheirLastThreadLocalObject) {
  std::atomic<bool> gone{false};
  auto* thread = new HandsOnThenLetsGo(gone);
  thread->SetAutoDelete(true);
  ASSERT_TRUE(thread->PostThreadMessage(UM_START, 0, 0));
  ASSERT_TRUE(thread->CreateThread());
  EXPECT_TRUE(MessageThread::WaitForSelfDeletingThreads(10000));
  EXPECT_TRUE(gone.load());
  EXPECT_EQ(MessageThread::SelfDeletingThreadsRunning(), 0);
}

class NeverEnds : public MessageThread {
 public:
  NeverEnds() {
    OnMessage(UM_START, [](WPARAM, LPARAM) {
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    });
  }
};

// A static object that ends the process its own way when destroyed.
struct EndsTheProcessWhenDestroyed {
  ~EndsTheProcessWhenDestroyed() { std::_Exit(99); }
};

// A run thread stuck past the exit's grace must not see the static objects destroyed under it:
// the program's exit work runs, and the process ends with its code without destroying them.
TEST(MessageThreadDeathTest, AThreadStuckAtExitKeepsTheStaticObjects) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static EndsTheProcessWhenDestroyed sentinel;
        auto* thread = new NeverEnds();
        thread->SetAutoDelete(true);
        thread->PostThreadMessage(UM_START, 0, 0);
        thread->CreateThread();
        ApplicationCallbacks callbacks;
        bool exitWorkRan = false;
        callbacks.exitInstance = [&exitWorkRan](int) {
          exitWorkRan = true;
          return 7;
        };
        const int code = ApplicationExitCode(callbacks, 0);
        std::exit(exitWorkRan ? code : 8);
      },
      ::testing::ExitedWithCode(7), "");
}

// Uses the test thread's own queue, which is made on first use; every case leaves it empty.
TEST(MessageQueue, PeekHonoursRangeHandleAndRemoveFlag) {
  const DWORD self = GetCurrentThreadId();
  Counter procCalls;
  const HWND target = CreateMessageTarget([&](HWND, UINT, WPARAM, LPARAM) {
    procCalls.Add();
    return 0;
  });
  ASSERT_TRUE(PostThreadMessage(self, WM_USER + 1, 1, 0));
  ASSERT_TRUE(PostMessage(target, WM_USER + 2, 2, 0));
  ASSERT_TRUE(PostThreadMessage(self, WM_USER + 3, 3, 0));

  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, 0, WM_USER + 2, WM_USER + 3, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  EXPECT_EQ(msg.hwnd, target);
  ASSERT_TRUE(PeekMessage(&msg, HWND_THREAD_ONLY, WM_USER + 2, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 3u);
  EXPECT_FALSE(PeekMessage(&msg, HWND_THREAD_ONLY, WM_USER + 2, WM_USER + 3, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&msg, target, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  DispatchMessage(&msg);
  EXPECT_EQ(procCalls.Value(), 1);

  ASSERT_GT(GetMessage(&msg, 0, 0, 0), 0);
  EXPECT_EQ(msg.message, WM_USER + 1u);
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));

  PostQuitMessage(3);
  EXPECT_EQ(GetMessage(&msg, 0, 0, 0), 0);
  EXPECT_EQ(msg.wParam, 3u);
  DestroyMessageTarget(target);
}

}  // namespace
}  // namespace platform
