#pragma once
// Internal: the queue every message thread owns. It holds posted messages, messages sent from
// other threads and waiting for an answer, the thread's timers and the descriptors its loop
// watches; one eventfd wakes the owner whenever any of these changes. Only the message layer's
// own files include this header.
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/kernel/message_loop.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/timers.h"

namespace platform::message_internal {

using Clock = std::chrono::steady_clock;

class MessageQueue;

// A message sent from another thread: the sender waits until `answered` is set.
struct SentMessage {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::shared_ptr<MessageQueue> sender;
  LRESULT result = 0;
  std::atomic<bool> answered{false};
};

// A posted message and the heap data it carries, if any.
struct PostedMessage {
  MSG msg;
  OwnedPayload payload;
};

struct QueueTimer {
  HWND hwnd = 0;  // 0 for a thread timer
  UINT_PTR id = 0;
  Clock::duration interval{};
  Clock::time_point due{};
  std::shared_ptr<const TimerProc> proc;  // null: ticks go to the window or the thread
};

struct WatchedDescriptor {
  int id = 0;
  int fd = -1;
  short events = 0;
  std::function<void(short revents)> onReady;
};

class MessageQueue {
 public:
  explicit MessageQueue(DWORD threadId);
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  DWORD ThreadId() const { return threadId_; }

  // Any thread. False once the queue is closed (its thread has ended); the payload is then
  // deleted.
  bool Post(const MSG& msg, OwnedPayload payload = {});
  bool QueueSent(const std::shared_ptr<SentMessage>& sent);
  // Takes back a sent message nobody has started to serve; false when it is already being served.
  bool WithdrawSent(const std::shared_ptr<SentMessage>& sent);
  void Wake();
  void SetWakeCallback(std::function<void()> callback);

  // Timers; any thread. SetTimer replaces a timer with the same window and id.
  void SetTimer(HWND hwnd, UINT_PTR id, Clock::duration interval, TimerProc proc = {});
  // The procedure of a live timer; null for none.
  std::shared_ptr<const TimerProc> TimerProcOf(HWND hwnd, UINT_PTR id) const;
  bool KillTimer(HWND hwnd, UINT_PTR id);
  void KillTimersOf(HWND hwnd);
  bool HasTimer(HWND hwnd, UINT_PTR id) const;
  // The period of a live timer; none for no such timer.
  std::optional<Clock::duration> TimerIntervalOf(HWND hwnd, UINT_PTR id) const;
  // Time until the earliest timer that the filter accepts is due; none without timers.
  std::optional<Clock::duration> TimeUntilNextTimer(HWND filter, UINT first, UINT last) const;

  // Owner thread only.
  bool ServeSentMessages();
  // A removed message's payload waits for its handler to claim it (ClaimPayload) and is deleted
  // once the message has been dispatched (DropPayloadsOf) or the queue closes.
  bool TakePosted(MSG& msg, HWND filter, UINT first, UINT last, bool remove);
  OwnedPayload ClaimPayload(std::uintptr_t key);
  void DropPayloadsOf(const MSG& msg);
  bool TakeDueTimer(MSG& msg, HWND filter, UINT first, UINT last, bool remove);
  // Waits until woken, a watched descriptor is ready (its callback runs here) or the time-out
  // passes (none: no limit). Returns false on time-out.
  bool Wait(std::optional<Clock::duration> timeout);
  // Runs the callbacks of descriptors that are ready now, without waiting.
  void PollDescriptors();

  int AddWatch(int fd, short events, std::function<void(short)> onReady);
  void ChangeWatch(int watchId, short events);
  void RemoveWatch(int watchId);

  void SetThreadDispatcher(std::function<LRESULT(const MSG&)> dispatcher);
  LRESULT DispatchThreadMessage(const MSG& msg);

  // Owner thread only: what a serving wait runs besides the queue (the GUI's own events on the
  // main thread), and how many serving waits are running on the thread now.
  void SetWaitHook(std::function<void()> hook) { waitHook_ = std::move(hook); }
  const std::function<void()>& WaitHook() const { return waitHook_; }
  int& ServingWaitDepth() { return servingWaitDepth_; }

  // The thread has ended: pending sends are answered with 0, everything else is dropped and
  // later posts fail.
  void Close();
  bool IsClosed() const;

 private:
  bool WaitOn(int timeoutMs);
  // Callers hold mutex_.
  std::vector<QueueTimer>::iterator FindTimer(HWND hwnd, UINT_PTR id);
  std::vector<QueueTimer>::const_iterator FindTimer(HWND hwnd, UINT_PTR id) const;

  const DWORD threadId_;
  int wakeFd_ = -1;
  mutable std::mutex mutex_;
  bool closed_ = false;
  std::deque<PostedMessage> posted_;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  std::vector<QueueTimer> timers_;
  std::vector<WatchedDescriptor> watches_;
  int nextWatchId_ = 1;
  std::shared_ptr<const std::function<void()>> wakeCallback_;
  std::function<LRESULT(const MSG&)> threadDispatcher_;
  // Owner thread only.
  std::vector<OwnedPayload> taken_;
  std::function<void()> waitHook_;
  int servingWaitDepth_ = 0;
};

// The queue of the calling thread, made on first use for threads that are not message threads.
std::shared_ptr<MessageQueue> CurrentQueue();
// The calling thread's queue when it has one; null for a thread that never used the layer.
MessageQueue* ExistingCurrentQueue();
// A queue for a message thread that has not started yet; registered under a fresh id.
std::shared_ptr<MessageQueue> CreateQueue();
// Makes `queue` the calling thread's queue (a message thread starting up).
void BindCurrentThread(const std::shared_ptr<MessageQueue>& queue);
// Closes the calling thread's queue and forgets it (a message thread ending).
void CloseCurrentThreadQueue();
// Closes a queue and removes its id and targets from the registries.
void Retire(const std::shared_ptr<MessageQueue>& queue);
std::shared_ptr<MessageQueue> FindQueue(DWORD threadId);

// What a wait on the calling thread's queue serves meanwhile.
struct WaitService {
  bool sentMessages = true;  // messages sent to the thread's targets
  bool timers = true;        // due timers of the thread and its targets
  bool hook = true;          // the thread's wait hook
  // How often `ready` is looked at when nothing wakes the thread; none: only when woken.
  std::optional<Clock::duration> pollEvery;
};

// The core of every serving wait (serving_wait.h): true once `ready` holds, false when the
// deadline (none: no limit) passes first.
bool WaitWhileServing(const std::function<bool()>& ready, std::optional<Clock::time_point> deadline,
                      const WaitService& service);

bool MatchesFilter(const MSG& msg, HWND filter, UINT first, UINT last);
DWORD TickCount();

}  // namespace platform::message_internal
