/*
 * Keeps each event as a futex word of 0 or 1 and a reset mode inside a shared segment. Set stores
 * 1 and then wakes sleepers through the kernel; Wait tests or claims the word in user space and
 * sleeps only while it is 0. The public functions reach that state through AsEvent, which checks
 * the handle's kind.
 */
#include "platform/kernel/named_event.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/base/last_error.h"
#include "platform/kernel/shared_memory_segment.h"
#include "platform/kernel/wait_deadline.h"

namespace platform {

namespace {

struct EventState {
  std::atomic<std::uint32_t> signalled;
  std::uint32_t manualReset;
};
// An atomic with a hidden lock would keep that lock outside the segment, and the kernel reads the
// futex as a plain 32-bit word.
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

// Without FUTEX_PRIVATE_FLAG, so that waiters and wakers in other processes meet.
long Futex(std::atomic<std::uint32_t>* word, int operation, std::uint32_t value,
           const timespec* deadline) {
  return syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), operation, value, deadline,
                 nullptr, FUTEX_BITSET_MATCH_ANY);
}

class NamedEvent : public KernelObject {
 public:
  explicit NamedEvent(std::shared_ptr<SharedSegment> segment) : segment_(std::move(segment)) {}

  DWORD Wait(DWORD milliseconds) override {
    EventState* state = State();
    // Fixed once, before the loop, so wake-ups that find no signal do not lengthen the wait.
    const timespec deadline = DeadlineAfter(milliseconds == INFINITE ? 0 : milliseconds);
    for (;;) {
      if (state->manualReset) {
        if (state->signalled.load(std::memory_order_acquire) != 0) return WAIT_OBJECT_0;
      } else {
        // Swapping 1 for 0 in one step lets a single waiter claim the signal.
        std::uint32_t expected = 1;
        if (state->signalled.compare_exchange_strong(expected, 0, std::memory_order_acq_rel))
          return WAIT_OBJECT_0;
      }
      if (milliseconds == 0) return WAIT_TIMEOUT;
      // The absolute deadline of FUTEX_WAIT_BITSET is on the monotonic clock.
      if (Futex(&state->signalled, FUTEX_WAIT_BITSET, 0,
                milliseconds == INFINITE ? nullptr : &deadline) != 0) {
        if (errno == ETIMEDOUT) return WAIT_TIMEOUT;
        // EAGAIN means the word was no longer 0 when the kernel looked, as when Set ran just after
        // the test above. Both errors go round and test again, as does a normal wake-up, whose
        // signal another thread may have claimed.
        if (errno != EAGAIN && errno != EINTR) {
          SetLastErrorFromErrno(errno);
          return WAIT_FAILED;
        }
      }
    }
  }

  void Set() {
    EventState* state = State();
    // Stored before the wake, or a woken waiter could read 0 and sleep again. Two calls before any
    // wait leave one 1, so an auto-reset event then releases one waiter.
    state->signalled.store(1, std::memory_order_release);
    Futex(&state->signalled, FUTEX_WAKE, state->manualReset ? INT_MAX : 1, nullptr);
  }

  void Reset() { State()->signalled.store(0, std::memory_order_release); }

 private:
  EventState* State() const { return static_cast<EventState*>(segment_->Base()); }

  std::shared_ptr<SharedSegment> segment_;
};

HANDLE AttachEvent(std::string_view name, bool create, bool manualReset, bool initialState) {
  const auto initialise = [&](void* memory) {
    auto* state = new (memory) EventState;
    state->signalled.store(initialState ? 1 : 0);
    state->manualReset = manualReset ? 1 : 0;
  };
  auto segment =
      SharedSegment::Attach(name, ObjectKind::Event, sizeof(EventState), create, initialise);
  return segment ? new NamedEvent(std::move(segment)) : nullptr;
}

// The cast gives null for a null handle and for another kind of object alike.
NamedEvent* AsEvent(HANDLE handle) {
  auto* event = dynamic_cast<NamedEvent*>(handle);
  if (!event) SetLastError(ERROR_INVALID_HANDLE);
  return event;
}

}  // namespace

HANDLE CreateEvent(BOOL manualReset, BOOL initialState, std::string_view name) {
  return AttachEvent(name, true, manualReset != FALSE, initialState != FALSE);
}

HANDLE OpenEvent(std::string_view name) { return AttachEvent(name, false, false, false); }

BOOL SetEvent(HANDLE event) {
  NamedEvent* named = AsEvent(event);
  if (!named) return FALSE;
  named->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  NamedEvent* named = AsEvent(event);
  if (!named) return FALSE;
  named->Reset();
  return TRUE;
}

}  // namespace platform
