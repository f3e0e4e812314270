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

struct QueueTimer {
  HWND hwnd = 0;  // 0 for a thread timer
  UINT_PTR id = 0;
  Clock::duration interval{};
  Clock::time_point due{};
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

  // Any thread. False once the queue is closed (its thread has ended).
  bool Post(const MSG& msg);
  bool QueueSent(const std::shared_ptr<SentMessage>& sent);
  // Takes back a sent message nobody has started to serve; false when it is already being served.
  bool WithdrawSent(const std::shared_ptr<SentMessage>& sent);
  void Wake();
  void SetWakeCallback(std::function<void()> callback);

  // Timers; any thread. SetTimer replaces a timer with the same window and id.
  void SetTimer(HWND hwnd, UINT_PTR id, Clock::duration interval);
  bool KillTimer(HWND hwnd, UINT_PTR id);
  void KillTimersOf(HWND hwnd);
  bool HasTimer(HWND hwnd, UINT_PTR id) const;
  // Time until the earliest timer that the filter accepts is due; none without timers.
  std::optional<Clock::duration> TimeUntilNextTimer(HWND filter, UINT first, UINT last) const;

  // Owner thread only.
  bool ServeSentMessages();
  bool TakePosted(MSG& msg, HWND filter, UINT first, UINT last, bool remove);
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
  std::deque<MSG> posted_;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  std::vector<QueueTimer> timers_;
  std::vector<WatchedDescriptor> watches_;
  int nextWatchId_ = 1;
  std::shared_ptr<const std::function<void()>> wakeCallback_;
  std::function<LRESULT(const MSG&)> threadDispatcher_;
};

// The queue of the calling thread, made on first use for threads that are not message threads.
std::shared_ptr<MessageQueue> CurrentQueue();
// A queue for a message thread that has not started yet; registered under a fresh id.
std::shared_ptr<MessageQueue> CreateQueue();
// Makes `queue` the calling thread's queue (a message thread starting up).
void BindCurrentThread(const std::shared_ptr<MessageQueue>& queue);
// Closes the calling thread's queue and forgets it (a message thread ending).
void CloseCurrentThreadQueue();
// Closes a queue and removes its id and targets from the registries.
void Retire(const std::shared_ptr<MessageQueue>& queue);
std::shared_ptr<MessageQueue> FindQueue(DWORD threadId);

bool MatchesFilter(const MSG& msg, HWND filter, UINT first, UINT last);
DWORD TickCount();

}  // namespace platform::message_internal
