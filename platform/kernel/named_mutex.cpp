#include "platform/kernel/named_mutex.h"

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include <pthread.h>
#include <time.h>

#include "platform/base/last_error.h"
#include "platform/kernel/shared_memory_segment.h"
#include "platform/kernel/wait_deadline.h"

namespace platform {

namespace {

struct MutexState {
  pthread_mutex_t mutex;
};

void InitialiseMutex(void* memory) {
  auto* state = new (memory) MutexState;
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&state->mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

// While a thread of this process owns a mutex its segment stays mapped and attached, even when
// every handle is closed: the owner's robust-list entry lives in it, and the name must stay
// until the owner releases it (a lock taken through one handle is often released through
// another one opened later by name).
class OwnershipPins {
 public:
  // Never destroyed: a static object's destructor may release its mutex at exit.
  static OwnershipPins& Instance() {
    static OwnershipPins* pins = new OwnershipPins;
    return *pins;
  }
  void Add(const std::shared_ptr<SharedSegment>& segment) {
    std::lock_guard guard(lock_);
    auto& pin = pins_[segment.get()];
    pin.segment = segment;
    ++pin.takes;
  }
  void Remove(SharedSegment* segment) {
    std::lock_guard guard(lock_);
    auto pin = pins_.find(segment);
    if (pin != pins_.end() && --pin->second.takes == 0) pins_.erase(pin);
  }

 private:
  struct Pin {
    std::shared_ptr<SharedSegment> segment;
    unsigned long takes = 0;
  };
  std::mutex lock_;
  std::map<SharedSegment*, Pin> pins_;
};

// How often the calling thread has taken each mutex, so that a release by a thread that does
// not own it is refused before it reaches the pthread mutex.
thread_local std::map<const SharedSegment*, unsigned long> t_takes;

class NamedMutex : public KernelObject {
 public:
  explicit NamedMutex(std::shared_ptr<SharedSegment> segment) : segment_(std::move(segment)) {}

  DWORD Wait(DWORD milliseconds) override {
    pthread_mutex_t* mutex = &static_cast<MutexState*>(segment_->Base())->mutex;
    int result;
    if (milliseconds == INFINITE) {
      result = pthread_mutex_lock(mutex);
    } else if (milliseconds == 0) {
      result = pthread_mutex_trylock(mutex);
    } else {
      // The monotonic clock, so that setting the wall clock does not stretch a wait.
      const timespec deadline = DeadlineAfter(milliseconds);
      result = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
    }
    switch (result) {
      case 0:
        Taken();
        return WAIT_OBJECT_0;
      case EOWNERDEAD:
        pthread_mutex_consistent(mutex);
        Taken();
        return WAIT_ABANDONED;
      case EBUSY:
      case ETIMEDOUT:
        return WAIT_TIMEOUT;
      default:
        SetLastErrorFromErrno(result);
        return WAIT_FAILED;
    }
  }

  BOOL Release() {
    auto takes = t_takes.find(segment_.get());
    if (takes == t_takes.end()) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    const int result = pthread_mutex_unlock(&static_cast<MutexState*>(segment_->Base())->mutex);
    if (result != 0) {
      SetLastError(result == EPERM ? ERROR_NOT_OWNER : ErrorFromErrno(result));
      return FALSE;
    }
    if (--takes->second == 0) t_takes.erase(takes);
    OwnershipPins::Instance().Remove(segment_.get());
    return TRUE;
  }

  void Taken() {
    ++t_takes[segment_.get()];
    OwnershipPins::Instance().Add(segment_);
  }

 private:
  std::shared_ptr<SharedSegment> segment_;
};

HANDLE AttachMutex(std::string_view name, bool create, bool initialOwner) {
  bool ownedAtBirth = false;
  // Taken inside the initialisation, so no other process can take a new mutex first.
  const auto initialise = [&](void* memory) {
    InitialiseMutex(memory);
    if (initialOwner) {
      ownedAtBirth = pthread_mutex_lock(&static_cast<MutexState*>(memory)->mutex) == 0;
    }
  };
  auto segment =
      SharedSegment::Attach(name, ObjectKind::Mutex, sizeof(MutexState), create, initialise);
  if (!segment) return nullptr;
  const DWORD attached = GetLastError();
  auto* mutex = new NamedMutex(std::move(segment));
  if (ownedAtBirth) mutex->Taken();
  SetLastError(attached);
  return mutex;
}

}  // namespace

HANDLE CreateMutex(BOOL initialOwner, std::string_view name) {
  return AttachMutex(name, true, initialOwner != FALSE);
}

HANDLE OpenMutex(std::string_view name) { return AttachMutex(name, false, false); }

BOOL ReleaseMutex(HANDLE mutex) {
  auto* named = dynamic_cast<NamedMutex*>(mutex);
  if (!named) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return named->Release();
}

}  // namespace platform
