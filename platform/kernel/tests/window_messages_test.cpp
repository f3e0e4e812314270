#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/base/last_error.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/serving_wait.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/kernel/window_target.h"
#include "message_test_support.h"

namespace platform {
namespace {

using hgtest::ClosureThread;
using hgtest::Counter;

constexpr UINT UM_ECHO = WM_APP + 10;
constexpr UINT UM_PING_BACK = WM_APP + 11;

// Answers UM_ECHO with wParam + 1 and records the thread that handled it.
class EchoTarget : public MessageTarget {
 public:
  std::atomic<DWORD> handledOn{0};
  std::atomic<HWND> peer{0};

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    handledOn = GetCurrentThreadId();
    if (message == UM_ECHO) return static_cast<LRESULT>(wParam) + 1;
    // A send made while serving a send: the peer is itself waiting on us.
    if (message == UM_PING_BACK) return SendMessage(peer, UM_ECHO, wParam, 0) + 1;
    return 0;
  }
};

TEST(WindowMessages, SendFromOwnerCallsDirectlyAndFromOtherThreadRunsOnOwner) {
  EchoTarget local;
  EXPECT_EQ(SendMessage(local.Handle(), UM_ECHO, 41, 0), 42);
  EXPECT_EQ(local.handledOn.load(), GetCurrentThreadId());

  ClosureThread thread;
  ASSERT_TRUE(thread.CreateThread());
  auto* remote = thread.Call<EchoTarget*>([] { return new EchoTarget; });
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(GetWindowThreadId(remote->Handle()), thread.ThreadId());
  LRESULT result = 0;
  ASSERT_TRUE(SendMessageTimeout(remote->Handle(), UM_ECHO, 9, 0, SMTO_NORMAL, 20000, &result));
  EXPECT_EQ(result, 10);
  EXPECT_EQ(remote->handledOn.load(), thread.ThreadId());
  thread.Call<bool>([remote] {
    delete remote;
    return true;
  });
}

// Two threads send to each other at the same time, partly re-entrant (a send served while waiting
// sends back). Every send has a time-out, so a deadlock shows as failed sends, not a hang.
TEST(WindowMessages, ThreadsSendingToEachOtherBothFinish) {
  constexpr int kRounds = 300;
  ClosureThread first;
  ClosureThread second;
  ASSERT_TRUE(first.CreateThread());
  ASSERT_TRUE(second.CreateThread());
  auto* a = first.Call<EchoTarget*>([] { return new EchoTarget; });
  auto* b = second.Call<EchoTarget*>([] { return new EchoTarget; });
  ASSERT_TRUE(a && b);
  a->peer = b->Handle();
  b->peer = a->Handle();

  std::atomic<int> good{0};
  Counter finished;
  const auto hammer = [&](HWND to) {
    for (int i = 0; i < kRounds; ++i) {
      const UINT message = (i % 3 == 0) ? UM_PING_BACK : UM_ECHO;
      const LRESULT expected = (message == UM_PING_BACK) ? i + 2 : i + 1;
      LRESULT result = 0;
      if (!SendMessageTimeout(to, message, i, 0, SMTO_NORMAL, 5000, &result) || result != expected) break;
      ++good;
    }
    finished.Add();
  };
  first.Post([&] { hammer(b->Handle()); });
  second.Post([&] { hammer(a->Handle()); });
  ASSERT_TRUE(finished.WaitAtLeast(2)) << "the sending threads did not finish";
  EXPECT_EQ(good.load(), 2 * kRounds);
  first.Call<bool>([a] { delete a; return true; });
  second.Call<bool>([b] { delete b; return true; });
}

TEST(WindowMessages, DeadHandleDropsPostsAndAnswersSendsWithZero) {
  Counter calls;
  const HWND hwnd = CreateMessageTarget([&](HWND, UINT, WPARAM, LPARAM) {
    calls.Add();
    return 5;
  });
  ASSERT_TRUE(IsWindow(hwnd));
  ASSERT_TRUE(PostMessage(hwnd, UM_ECHO, 0, 0));  // queued while alive
  ASSERT_TRUE(DestroyMessageTarget(hwnd));
  EXPECT_FALSE(IsWindow(hwnd));

  SetLastError(0);
  EXPECT_FALSE(PostMessage(hwnd, UM_ECHO, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  SetLastError(0);
  EXPECT_EQ(SendMessage(hwnd, UM_ECHO, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  LRESULT result = 77;
  EXPECT_FALSE(SendMessageTimeout(hwnd, UM_ECHO, 0, 0, SMTO_NORMAL, 100, &result));
  EXPECT_EQ(result, 77);
  EXPECT_FALSE(DestroyMessageTarget(hwnd));

  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EXPECT_EQ(calls.Value(), 0);  // the post queued before the destroy was dropped too

  const HWND next = CreateMessageTarget([](HWND, UINT, WPARAM, LPARAM) { return 0; });
  EXPECT_NE(next, hwnd);
  DestroyMessageTarget(next);
}

TEST(WindowMessages, SendTimeoutGivesUpOnBusyThreadAndLateAnswerIsHarmless) {
  ClosureThread thread;
  ASSERT_TRUE(thread.CreateThread());
  auto* remote = thread.Call<EchoTarget*>([] { return new EchoTarget; });
  ASSERT_NE(remote, nullptr);
  std::promise<void> release;
  auto released = release.get_future().share();
  Counter busy;
  thread.Post([released, &busy] {
    busy.Add();
    released.wait();  // busy, not pumping
  });
  ASSERT_TRUE(busy.WaitAtLeast(1));

  SetLastError(0);
  LRESULT result = 0;
  EXPECT_FALSE(SendMessageTimeout(remote->Handle(), UM_ECHO, 1, 0, SMTO_NORMAL, 50, &result));
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  release.set_value();
  EXPECT_EQ(SendMessage(remote->Handle(), UM_ECHO, 2, 0), 3);
  thread.Call<bool>([remote] { delete remote; return true; });
}

// A handler that has begun may read the sender's data until it answers, so the time-out does
// not cut it off: the sender gets its answer. The handler runs past the sender's time-out, which
// is the point of the test, so it waits for that moment on the clock.
TEST(WindowMessages, SendTimeoutWaitsForAHandlerThatHasStarted) {
  constexpr auto kTimeout = std::chrono::milliseconds(200);
  ClosureThread thread;
  ASSERT_TRUE(thread.CreateThread());
  Counter started;
  std::chrono::steady_clock::time_point sent;
  const HWND slow = thread.Call<HWND>([&] {
    return CreateMessageTarget([&](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
      started.Add();
      std::this_thread::sleep_until(sent + 3 * kTimeout);
      return *reinterpret_cast<const int*>(lParam) + 1;
    });
  });
  ASSERT_NE(slow, 0u);

  const int senderData = 41;
  LRESULT result = 0;
  sent = std::chrono::steady_clock::now();
  EXPECT_TRUE(SendMessageTimeout(slow, UM_ECHO, 0, reinterpret_cast<LPARAM>(&senderData), SMTO_NORMAL,
                                 static_cast<UINT>(kTimeout.count()), &result));
  EXPECT_EQ(started.Value(), 1);
  EXPECT_EQ(result, 42);
  thread.Call<bool>([slow] { return DestroyMessageTarget(slow) != FALSE; });
}

// The thread with windows (it has a wait hook) must not wait without end for a worker: its
// windows would freeze. Debug builds stop it.
TEST(WindowMessages, AnEndlessSendFromAThreadWithWindowsStopsADebugBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "checked in debug builds only";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ClosureThread thread;
  ASSERT_TRUE(thread.CreateThread());
  const HWND worker = thread.Call<HWND>([] { return CreateMessageTarget([](HWND, UINT, WPARAM, LPARAM) { return 1; }); });
  ASSERT_NE(worker, 0u);
  EXPECT_DEATH(
      {
        SetServingWaitHook([] {});
        SendMessage(worker, UM_ECHO, 0, 0);
      },
      "time-out");
  LRESULT result = 0;
  SetServingWaitHook([] {});
  EXPECT_TRUE(SendMessageTimeout(worker, UM_ECHO, 0, 0, SMTO_NORMAL, 20000, &result));
  SetServingWaitHook({});
  thread.Call<bool>([worker] { return DestroyMessageTarget(worker) != FALSE; });
#endif
}

// A thread that never pumps and then ends must not leave its senders waiting. Its wake-up hook
// tells the test when the send has been queued.
class NeverPumpingThread : public MessageThread {
 public:
  Counter woken;
  std::promise<HWND> target;
  std::promise<void> release;

 protected:
  BOOL InitInstance() override {
    SetMessageWakeCallback([this] { woken.Add(); });
    target.set_value(CreateMessageTarget([](HWND, UINT, WPARAM, LPARAM) { return 1; }));
    release.get_future().wait();
    return FALSE;
  }
};

TEST(WindowMessages, SenderGetsZeroWhenTheOwnerThreadEnds) {
  NeverPumpingThread thread;
  auto targetFuture = thread.target.get_future();
  ASSERT_TRUE(thread.CreateThread());
  ASSERT_EQ(targetFuture.wait_for(hgtest::kWatchdog), std::future_status::ready);
  const HWND hwnd = targetFuture.get();

  std::promise<LRESULT> answer;
  std::thread sender([&] { answer.set_value(SendMessage(hwnd, UM_ECHO, 0, 0)); });
  ASSERT_TRUE(thread.woken.WaitAtLeast(1));
  thread.release.set_value();
  auto answered = answer.get_future();
  const bool ready = answered.wait_for(hgtest::kWatchdog) == std::future_status::ready;
  sender.join();
  ASSERT_TRUE(ready);
  EXPECT_EQ(answered.get(), 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

// What the GUI binding will do: a loop owned by someone else is woken by the hook and drains the
// queue with PeekMessage, which also answers messages sent from other threads.
TEST(WindowMessages, WakeCallbackLetsAForeignLoopDrainPostsAndSends) {
  std::mutex mutex;
  std::condition_variable wake;
  bool pending = false;
  std::atomic<bool> stop{false};
  std::promise<HWND> created;
  Counter posted;

  std::thread foreignLoop([&] {
    SetMessageWakeCallback([&] {
      std::lock_guard lock(mutex);
      pending = true;
      wake.notify_one();
    });
    created.set_value(CreateMessageTarget([&](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
      if (message == UM_ECHO) return static_cast<LRESULT>(wParam) * 2;
      posted.Add();
      return 0;
    }));
    while (!stop) {
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return pending || stop.load(); });
        pending = false;
      }
      MSG msg;
      while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
  });
  auto future = created.get_future();
  ASSERT_EQ(future.wait_for(hgtest::kWatchdog), std::future_status::ready);
  const HWND hwnd = future.get();

  EXPECT_TRUE(PostMessage(hwnd, UM_ECHO + 1, 0, 0));
  EXPECT_TRUE(posted.WaitAtLeast(1));
  LRESULT result = 0;
  EXPECT_TRUE(SendMessageTimeout(hwnd, UM_ECHO, 21, 0, SMTO_NORMAL, 20000, &result));
  EXPECT_EQ(result, 42);

  {
    std::lock_guard lock(mutex);
    stop = true;
    wake.notify_one();
  }
  foreignLoop.join();
  EXPECT_FALSE(IsWindow(hwnd));  // its targets ended with the thread
}

}  // namespace
}  // namespace platform
