#pragma once
// Threads that pack one large member's chunks beside the writer's own thread, kept for as long
// as their owner writes: threads made afresh for every batch of chunks each allocated and
// faulted in their buffers and compressor again.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zipengine {

class ChunkHelpers {
 public:
  ChunkHelpers() = default;
  ~ChunkHelpers();
  ChunkHelpers(const ChunkHelpers&) = delete;
  ChunkHelpers& operator=(const ChunkHelpers&) = delete;

  // Calls `work(i)` once for every i below `count`, on up to min(count, threads) - 1 helpers and
  // the calling thread, each taking the next call as it is free, and returns when every call has
  // returned. Without threads to be had, the calling thread makes every call itself.
  void RunEach(std::size_t count, const std::function<void(std::size_t)>& work, std::size_t threads);

 private:
  void Help();
  // Makes the calls not yet started, one at a time, with `lock` held between them.
  void TakeCalls(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable callsWaiting_;
  std::condition_variable callsDone_;
  const std::function<void(std::size_t)>* work_ = nullptr;
  std::size_t count_ = 0;
  std::size_t next_ = 0;     // calls before this one were started
  std::size_t running_ = 0;  // calls started and not yet returned
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace zipengine
