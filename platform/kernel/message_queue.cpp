/*
 * Keeps one queue per thread and finds it by thread id, so other threads can post, send, set
 * timers or add watches while the owner takes them out again. Each such change is stored under the
 * queue's mutex and then signalled through an eventfd, which ends the owner's poll. A sent message
 * is answered by running its target on the owner thread and waking the sender's own queue.
 * Targets, callbacks and payload destructors may call back into a queue, so they run with its
 * mutex released. Retiring a queue takes it out of the registry before closing it, and a closed
 * queue refuses new work.
 */
#include "platform/kernel/message_queue.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <unordered_map>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/kernel/window_registry.h"

namespace platform::message_internal {

namespace {

// Ids are handed out in order and skip ids still alive, so an id of an ended thread is not
// given to a new one until the counter wraps.
struct QueueRegistry {
  std::mutex mutex;
  std::unordered_map<DWORD, std::shared_ptr<MessageQueue>> queues;
  DWORD nextId = 0x100;
};

QueueRegistry& Registry() {
  static QueueRegistry* registry = new QueueRegistry;  // lives past thread-exit hooks
  return *registry;
}

// The calling thread's queue. A queue made on first use ends with the thread; a message thread
// closes its own queue when its loop ends.
struct ThreadBinding {
  std::shared_ptr<MessageQueue> queue;
  bool madeOnFirstUse = false;
  ~ThreadBinding() {
    if (queue && madeOnFirstUse) Retire(queue);
  }
};

thread_local ThreadBinding t_binding;

int ToPollTimeout(std::optional<Clock::duration> timeout) {
  if (!timeout) return -1;
  // Rounding up matters: 0.4 ms left becomes 1, whereas 0 would make poll return at once and the
  // loop spin until the timer is due. A negative duration becomes 0, since poll reads a negative
  // time-out as no limit.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*timeout).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX));
}

}  // namespace

bool MatchesFilter(const MSG& msg, HWND filter, UINT first, UINT last) {
  if (filter == HWND_THREAD_ONLY) {
    if (msg.hwnd != 0) return false;
  } else if (filter != 0 && msg.hwnd != filter) {
    return false;
  }
  // A range of 0 to 0 means no range at all. Otherwise both ends count: 0x0113 to 0x0113 accepts
  // WM_TIMER alone. A filter handle of 0 has already let through window and thread messages alike.
  if (first == 0 && last == 0) return true;
  return msg.message >= first && msg.message <= last;
}

DWORD TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const unsigned long long ms =
      static_cast<unsigned long long>(now.tv_sec) * 1000ull + static_cast<unsigned long long>(now.tv_nsec) / 1000000ull;
  // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; compare two
  // counts by unsigned subtraction, not by order. 5 s and 250,000,000 ns give 5250.
  return static_cast<DWORD>(ms);
}

MessageQueue::MessageQueue(DWORD threadId) : threadId_(threadId) {
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) std::abort();  // without it no thread could ever be woken
}

MessageQueue::~MessageQueue() { close(wakeFd_); }

bool MessageQueue::Post(const MSG& msg, OwnedPayload payload) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    posted_.push_back(PostedMessage{msg, std::move(payload)});
  }
  // Called after the lock's block has ended, because Wake takes mutex_ itself and the mutex is not
  // recursive.
  Wake();
  return true;
}

bool MessageQueue::QueueSent(const std::shared_ptr<SentMessage>& sent) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    sent_.push_back(sent);
  }
  Wake();
  return true;
}

// This and ServeSentMessages both take the entry out under mutex_, so just one of them gets it.
// After false the result can still be written to the SentMessage, by the serving thread or by
// Close.
bool MessageQueue::WithdrawSent(const std::shared_ptr<SentMessage>& sent) {
  std::lock_guard lock(mutex_);
  const auto it = std::find(sent_.begin(), sent_.end(), sent);
  if (it == sent_.end()) return false;
  sent_.erase(it);
  return true;
}

void MessageQueue::Wake() {
  const std::uint64_t one = 1;
  // The result can be ignored: a non-blocking write that finds the counter full fails, but the
  // descriptor is then readable already and poll still returns.
  [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
  std::shared_ptr<const std::function<void()>> callback;
  {
    std::lock_guard lock(mutex_);
    // The shared pointer keeps the function alive through the call below even if another thread
    // replaces it meanwhile, and calling it unlocked lets it use this queue.
    callback = wakeCallback_;
  }
  if (callback) (*callback)();
}

void MessageQueue::SetWakeCallback(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  if (callback) {
    wakeCallback_ = std::make_shared<const std::function<void()>>(std::move(callback));
  } else {
    wakeCallback_.reset();
  }
}

void MessageQueue::SetTimer(HWND hwnd, UINT_PTR id, Clock::duration interval, TimerProc proc) {
  std::shared_ptr<const TimerProc> shared = proc ? std::make_shared<const TimerProc>(std::move(proc)) : nullptr;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    // Replacing a timer restarts its full period: one of 500 ms set at 1000 and set again at 1300
    // is next due at 1800, not 1500.
    const auto due = Clock::now() + interval;
    const auto it = FindTimer(hwnd, id);
    if (it != timers_.end()) {
      it->interval = interval;
      it->due = due;
      it->proc = std::move(shared);
    } else {
      timers_.push_back(QueueTimer{hwnd, id, interval, due, std::move(shared)});
    }
  }
  Wake();  // a waiting loop must shorten its wait
}

std::vector<QueueTimer>::iterator MessageQueue::FindTimer(HWND hwnd, UINT_PTR id) {
  return std::find_if(timers_.begin(), timers_.end(), [&](const QueueTimer& t) { return t.hwnd == hwnd && t.id == id; });
}

std::vector<QueueTimer>::const_iterator MessageQueue::FindTimer(HWND hwnd, UINT_PTR id) const {
  return std::find_if(timers_.begin(), timers_.end(), [&](const QueueTimer& t) { return t.hwnd == hwnd && t.id == id; });
}

// No wake is needed: a wait already sized for this timer just ends early and finds no tick to
// take.
bool MessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard lock(mutex_);
  const auto it = FindTimer(hwnd, id);
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

void MessageQueue::KillTimersOf(HWND hwnd) {
  std::lock_guard lock(mutex_);
  std::erase_if(timers_, [&](const QueueTimer& t) { return t.hwnd == hwnd; });
}

// The caller shares ownership, so a procedure can kill or replace its own timer while it runs
// without being destroyed under itself.
std::shared_ptr<const TimerProc> MessageQueue::TimerProcOf(HWND hwnd, UINT_PTR id) const {
  std::lock_guard lock(mutex_);
  const auto it = FindTimer(hwnd, id);
  return it == timers_.end() ? nullptr : it->proc;
}

bool MessageQueue::HasTimer(HWND hwnd, UINT_PTR id) const {
  std::lock_guard lock(mutex_);
  return FindTimer(hwnd, id) != timers_.end();
}

std::optional<Clock::duration> MessageQueue::TimerIntervalOf(HWND hwnd, UINT_PTR id) const {
  std::lock_guard lock(mutex_);
  const auto it = FindTimer(hwnd, id);
  if (it == timers_.end()) return std::nullopt;
  return it->interval;
}

std::optional<Clock::duration> MessageQueue::TimeUntilNextTimer(HWND filter, UINT first, UINT last) const {
  std::lock_guard lock(mutex_);
  std::optional<Clock::time_point> earliest;
  for (const QueueTimer& t : timers_) {
    if (!MatchesFilter(MSG{t.hwnd, WM_TIMER, t.id, 0, 0}, filter, first, last)) continue;
    if (!earliest || t.due < *earliest) earliest = t.due;
  }
  if (!earliest) return std::nullopt;
  // An overdue timer yields zero, which means do not wait; an empty result means no timer limits
  // the wait.
  return std::max(*earliest - Clock::now(), Clock::duration::zero());
}

bool MessageQueue::ServeSentMessages() {
  bool served = false;
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      std::lock_guard lock(mutex_);
      if (sent_.empty()) break;
      sent = sent_.front();
      sent_.pop_front();
    }
    // The lock is free here, so the target may post or send to this queue; messages that arrive
    // meanwhile are served by the same loop.
    sent->result = CallTarget(sent->hwnd, sent->message, sent->wParam, sent->lParam);
    // The result is written before this release store, so a sender that sees the flag with an
    // acquire load also sees the result. Waking comes last, or the sender could look, find no
    // answer and sleep again.
    sent->answered.store(true, std::memory_order_release);
    sent->sender->Wake();
    served = true;
  }
  return served;
}

bool MessageQueue::TakePosted(MSG& msg, HWND filter, UINT first, UINT last, bool remove) {
  std::lock_guard lock(mutex_);
  const auto it = std::find_if(posted_.begin(), posted_.end(), [&](const PostedMessage& posted) {
    return MatchesFilter(posted.msg, filter, first, last);
  });
  if (it == posted_.end()) return false;
  msg = it->msg;
  if (!remove) return true;
  // The message now holds only a raw value, so ownership moves to taken_ until the handler claims
  // it or the dispatch ends. A peek returns earlier and leaves message and payload queued
  // together.
  if (it->payload) taken_.push_back(std::move(it->payload));
  posted_.erase(it);
  return true;
}

OwnedPayload MessageQueue::ClaimPayload(std::uintptr_t key) {
  if (key == 0) return {};
  const auto it = std::find_if(taken_.begin(), taken_.end(),
                               [key](const OwnedPayload& payload) { return payload.Key() == key; });
  if (it == taken_.end()) return {};
  OwnedPayload claimed = std::move(*it);
  taken_.erase(it);
  return claimed;
}

void MessageQueue::DropPayloadsOf(const MSG& msg) {
  if (taken_.empty()) return;
  // Released outside the vector: a payload's destructor may post or dispatch in turn.
  std::vector<OwnedPayload> dropped;
  for (auto it = taken_.begin(); it != taken_.end();) {
    const std::uintptr_t key = it->Key();
    // A payload is tied to its message only by its key appearing in either parameter. Payloads of
    // other messages, such as an outer one still being dispatched, stay in place.
    if (key == msg.wParam || key == static_cast<std::uintptr_t>(msg.lParam)) {
      dropped.push_back(std::move(*it));
      it = taken_.erase(it);
    } else {
      ++it;
    }
  }
}

// Ticks are made when taken, not queued when due: a timer killed before its tick was taken
// leaves nothing behind, and a thread that falls behind sees one tick, not a backlog.
bool MessageQueue::TakeDueTimer(MSG& msg, HWND filter, UINT first, UINT last, bool remove) {
  std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  QueueTimer* chosen = nullptr;
  for (QueueTimer& t : timers_) {
    if (t.due > now) continue;
    if (!MatchesFilter(MSG{t.hwnd, WM_TIMER, t.id, 0, 0}, filter, first, last)) continue;
    // The longest overdue timer wins, so one with a short period cannot keep starving the others.
    if (!chosen || t.due < chosen->due) chosen = &t;
  }
  if (!chosen) return false;
  // A tick of a timer with a procedure names the procedure in lParam, as the one DispatchMessage
  // must call; other ticks carry the tick count.
  const LPARAM lParam = chosen->proc ? static_cast<LPARAM>(reinterpret_cast<std::uintptr_t>(chosen->proc.get()))
                                     : static_cast<LPARAM>(TickCount());
  msg = MSG{chosen->hwnd, WM_TIMER, chosen->id, lParam, TickCount()};
  // Counted from now, not from the old due time: with a period of 100 ms, a tick due at 1000 but
  // taken at 1350 is followed by one at 1450. A peek leaves the due time alone, so the same tick
  // is found again.
  if (remove) chosen->due = now + chosen->interval;
  return true;
}

bool MessageQueue::Wait(std::optional<Clock::duration> timeout) { return WaitOn(ToPollTimeout(timeout)); }

void MessageQueue::PollDescriptors() {
  {
    std::lock_guard lock(mutex_);
    // Saves the system call when nothing is watched.
    if (watches_.empty()) return;
  }
  WaitOn(0);
}

bool MessageQueue::WaitOn(int timeoutMs) {
  std::vector<pollfd> fds{pollfd{wakeFd_, POLLIN, 0}};
  // Runs parallel to fds. The 0 stands for the wake descriptor and matches no watch, as watch ids
  // start at 1.
  std::vector<int> ids{0};
  {
    std::lock_guard lock(mutex_);
    for (const WatchedDescriptor& w : watches_) {
      // A watch with no events is paused; it must be left out, because poll reports errors and
      // hang-ups even when no events are requested.
      if (w.events == 0) continue;
      fds.push_back(pollfd{w.fd, w.events, 0});
      ids.push_back(w.id);
    }
  }
  const int ready = poll(fds.data(), fds.size(), timeoutMs);
  if (ready == 0) return false;
  if (ready < 0) return true;  // interrupted: the caller looks again
  if (fds[0].revents != 0) {
    std::uint64_t count = 0;
    // Reading resets the counter, so several wakes before this point count as one. The owner must
    // therefore look through everything, not take one item per wake.
    [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
  }
  for (std::size_t i = 1; i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    std::function<void(short)> onReady;
    {
      std::lock_guard lock(mutex_);
      // A callback before this one may have removed or changed the watch.
      const auto it = std::find_if(watches_.begin(), watches_.end(),
                                   [&](const WatchedDescriptor& w) { return w.id == ids[i]; });
      // The callback is copied so that it can remove its own watch while it runs.
      if (it != watches_.end() && it->fd == fds[i].fd) onReady = it->onReady;
    }
    if (onReady) onReady(fds[i].revents);
  }
  return true;
}

int MessageQueue::AddWatch(int fd, short events, std::function<void(short)> onReady) {
  int id = 0;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return 0;
    id = nextWatchId_++;
    watches_.push_back(WatchedDescriptor{id, fd, events, std::move(onReady)});
  }
  Wake();
  return id;
}

void MessageQueue::ChangeWatch(int watchId, short events) {
  {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(watches_.begin(), watches_.end(),
                                 [&](const WatchedDescriptor& w) { return w.id == watchId; });
    if (it == watches_.end() || it->events == events) return;
    it->events = events;
  }
  Wake();
}

void MessageQueue::RemoveWatch(int watchId) {
  // A poll already running still has the descriptor in its list, but the lookup by id in WaitOn
  // then finds no watch and calls nothing.
  std::lock_guard lock(mutex_);
  std::erase_if(watches_, [&](const WatchedDescriptor& w) { return w.id == watchId; });
}

void MessageQueue::SetThreadDispatcher(std::function<LRESULT(const MSG&)> dispatcher) {
  threadDispatcher_ = std::move(dispatcher);
}

LRESULT MessageQueue::DispatchThreadMessage(const MSG& msg) {
  return threadDispatcher_ ? threadDispatcher_(msg) : 0;
}

void MessageQueue::Close() {
  std::deque<std::shared_ptr<SentMessage>> unanswered;
  std::deque<PostedMessage> dropped;
  {
    std::lock_guard lock(mutex_);
    // Set in the same locked step as the swaps: a send either got in before and is answered below,
    // or is refused by QueueSent, so none is left unanswered.
    closed_ = true;
    unanswered.swap(sent_);
    dropped.swap(posted_);
    timers_.clear();
    watches_.clear();
    wakeCallback_.reset();
  }
  threadDispatcher_ = nullptr;
  // Payloads go outside the lock, since their destructors may post to this queue.
  dropped.clear();
  taken_.clear();
  waitHook_ = nullptr;
  // A sender must not wait for a thread that is gone.
  for (const auto& sent : unanswered) {
    sent->result = 0;
    sent->answered.store(true, std::memory_order_release);
    sent->sender->Wake();
  }
}

bool MessageQueue::IsClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::shared_ptr<MessageQueue> CreateQueue() {
  QueueRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  // The search and the insertion share one lock, so two threads cannot get the same id. The first
  // queue gets 256 and the next search starts at 257; 0 is skipped when the counter wraps.
  DWORD id = registry.nextId;
  while (id == 0 || registry.queues.count(id) != 0) ++id;
  registry.nextId = id + 1;
  auto queue = std::make_shared<MessageQueue>(id);
  registry.queues.emplace(id, queue);
  return queue;
}

std::shared_ptr<MessageQueue> FindQueue(DWORD threadId) {
  QueueRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  const auto it = registry.queues.find(threadId);
  // The returned pointer keeps the queue usable after its thread has ended; posting to it then
  // simply returns false.
  return it == registry.queues.end() ? nullptr : it->second;
}

MessageQueue* ExistingCurrentQueue() { return t_binding.queue.get(); }

std::shared_ptr<MessageQueue> CurrentQueue() {
  if (!t_binding.queue) {
    t_binding.queue = CreateQueue();
    t_binding.madeOnFirstUse = true;
  }
  return t_binding.queue;
}

void BindCurrentThread(const std::shared_ptr<MessageQueue>& queue) {
  t_binding.queue = queue;
  // Cleared so that the thread-exit hook leaves this queue to CloseCurrentThreadQueue.
  t_binding.madeOnFirstUse = false;
}

void CloseCurrentThreadQueue() {
  if (!t_binding.queue) return;
  // The binding is reset only afterwards, so code that runs during Retire and asks for the current
  // queue gets this one instead of creating another.
  Retire(t_binding.queue);
  t_binding.queue.reset();
}

void Retire(const std::shared_ptr<MessageQueue>& queue) {
  {
    QueueRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // The id goes first so that no new lookup finds the queue. The registry lock ends with this
    // block, leaving target destruction free to look up queues; whatever is still posted during it
    // is dropped by Close.
    registry.queues.erase(queue->ThreadId());
  }
  DestroyTargetsOfThread(queue->ThreadId());
  queue->Close();
}

}  // namespace platform::message_internal
