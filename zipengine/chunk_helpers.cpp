/*
 * Hands out a batch's indexes from one counter to the calling thread and to helpers that sleep
 * between batches; one mutex guards all shared state and is released only while a call runs.
 */
#include "zipengine/chunk_helpers.h"

#include <algorithm>
#include <system_error>

namespace zipengine {

ChunkHelpers::~ChunkHelpers() {
  {
    // Set under the lock, so that no helper misses the wake-up between testing the flag and
    // sleeping.
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  callsWaiting_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ChunkHelpers::RunEach(std::size_t count, const std::function<void(std::size_t)>& work, std::size_t threads) {
  std::unique_lock<std::mutex> lock(mutex_);
  try {
    while (threads_.size() + 1 < std::min(count, threads)) threads_.emplace_back([this] { Help(); });
  } catch (const std::system_error&) {
    // Fewer helpers: those there are, and this thread, make the calls.
  }
  work_ = &work;
  count_ = count;
  next_ = 0;
  if (count > 1) callsWaiting_.notify_all();
  TakeCalls(lock);
  // Every call has started by now, but helpers may still be using `work`, which the caller owns.
  callsDone_.wait(lock, [&] { return running_ == 0; });
  work_ = nullptr;
  count_ = 0;
}

void ChunkHelpers::TakeCalls(std::unique_lock<std::mutex>& lock) {
  while (next_ < count_) {
    const std::size_t index = next_++;
    // Counted before unlocking, so that RunEach cannot return during this call.
    ++running_;
    const std::function<void(std::size_t)>& work = *work_;
    lock.unlock();
    work(index);
    lock.lock();
    --running_;
  }
}

void ChunkHelpers::Help() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    callsWaiting_.wait(lock, [&] { return stopping_ || next_ < count_; });
    if (stopping_) return;
    TakeCalls(lock);
    if (running_ == 0) callsDone_.notify_one();
  }
}

}  // namespace zipengine
