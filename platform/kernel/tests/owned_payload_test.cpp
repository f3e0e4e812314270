// Heap payloads posted with messages are deleted exactly once whatever becomes of the message:
// taken by the receiver, left by it, dropped with a target destroyed half-way, dropped with the
// queue of a thread that ended, or refused at the post. Run under AddressSanitizer, a double
// delete or a leak fails here too.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <vector>

#include "platform/kernel/message_loop.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/window_handles.h"
#include "message_test_support.h"

namespace platform {
namespace {

using hgtest::ClosureThread;

constexpr int kPosts = 10000;
constexpr UINT UM_PAYLOAD = WM_APP + 20;

// Counts how often each numbered payload was deleted.
class DeletionLog {
 public:
  explicit DeletionLog(int count) : deletions_(static_cast<std::size_t>(count)) {}
  void Deleted(int number) { ++deletions_[static_cast<std::size_t>(number)]; }
  // Numbers not deleted exactly once.
  std::vector<int> Faults() const {
    std::vector<int> faults;
    for (std::size_t i = 0; i < deletions_.size(); ++i)
      if (deletions_[i] != 1) faults.push_back(static_cast<int>(i));
    return faults;
  }

 private:
  std::vector<std::atomic<int>> deletions_;
};

struct Payload {
  Payload(int n, DeletionLog& deletions) : number(n), log(deletions) {}
  ~Payload() { log.Deleted(number); }
  int number;
  DeletionLog& log;
};

TEST(OwnedPayload, PostsToATargetDestroyedHalfWayAreEachDeletedOnce) {
  DeletionLog log(kPosts);
  std::atomic<int> taken{0};
  ClosureThread thread;
  ASSERT_TRUE(thread.CreateThread());
  // The receiver takes the even payloads and leaves the odd ones to the layer; a wrong type
  // takes nothing.
  const HWND target = thread.Call<HWND>([&taken] {
    return CreateMessageTarget([&taken](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message != UM_PAYLOAD || wParam % 2 != 0) return 0;
      EXPECT_EQ(TakeOwned<std::string>(lParam), nullptr);
      if (auto payload = TakeOwned<Payload>(lParam)) {
        ++taken;
        EXPECT_EQ(TakeOwned<Payload>(lParam), nullptr);
      }
      return 0;
    });
  });
  ASSERT_NE(target, 0u);

  int accepted = 0;
  for (int i = 0; i < kPosts; ++i) {
    if (i == kPosts / 2) thread.Call<bool>([target] { return DestroyMessageTarget(target) != FALSE; });
    accepted += PostOwned(target, UM_PAYLOAD, static_cast<WPARAM>(i), std::make_unique<Payload>(i, log)) ? 1 : 0;
  }
  EXPECT_EQ(accepted, kPosts / 2);
  // Everything queued before the destroy has been handled once the thread answers this.
  thread.Call<bool>([] { return true; });
  EXPECT_LE(taken.load(), kPosts / 4);
  EXPECT_EQ(log.Faults(), std::vector<int>{});
}

TEST(OwnedPayload, PostsLeftInTheQueueOfAnEndedThreadAndPostsAfterItAreEachDeletedOnce) {
  DeletionLog log(kPosts);
  std::promise<void> release;
  auto released = release.get_future().share();
  {
    ClosureThread thread;
    ASSERT_TRUE(thread.CreateThread());
    // Busy until every post is queued behind its quit: the payloads end with its queue.
    ASSERT_TRUE(thread.Post([released] { released.wait(); }));
    ASSERT_TRUE(thread.PostThreadMessage(WM_QUIT, 0, 0));
    for (int i = 0; i < kPosts / 2; ++i)
      ASSERT_TRUE(PostThreadOwned(thread.ThreadId(), UM_PAYLOAD, 0, std::make_unique<Payload>(i, log)));
    release.set_value();
    ASSERT_TRUE(thread.WaitForExit(20000));
    for (int i = kPosts / 2; i < kPosts; ++i)
      EXPECT_FALSE(PostThreadOwned(thread.ThreadId(), UM_PAYLOAD, 0, std::make_unique<Payload>(i, log)));
  }
  EXPECT_EQ(log.Faults(), std::vector<int>{});
}

}  // namespace
}  // namespace platform
