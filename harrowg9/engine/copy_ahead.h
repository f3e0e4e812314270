#pragma once
// Copies the files of a duplicate-files run on worker threads, ahead of the run's own order.
// Each copy waits whole in a temporary file beside its destination until the run takes it and
// commits it in its turn, so the copies appear in order, and a run that stops leaves no copy it
// did not list: whatever was made ahead and not taken is removed. At most a window of copies is
// ahead, so the files held open stay bounded. A copy the workers could not make is handed over
// as none; the run then copies that item itself, which reports why it failed.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/file_operations.h"

namespace harrowg9 {

class CopyAhead {
 public:
  struct Item {
    std::string source;
    std::string destination;
    platform::ListedSource listed;  // inode 0: not known
  };
  // Told every so often while Take waits: the bytes of the awaited copy done so far, and all of
  // them (0 before the copy started).
  using WaitingRoutine = std::function<void(std::uint64_t transferred, std::uint64_t total)>;

  // The workers stop making copies once `cancel` is set; copies under way are abandoned.
  CopyAhead(std::vector<Item> items, const std::atomic<bool>* cancel, unsigned threads);
  ~CopyAhead();
  CopyAhead(const CopyAhead&) = delete;
  CopyAhead& operator=(const CopyAhead&) = delete;

  // Waits for item `index`'s copy and hands it over (null when it could not be made). Items are
  // taken in order, each once: for any other the caller gets null and copies it itself.
  std::unique_ptr<platform::PreparedCopy> Take(std::size_t index, const WaitingRoutine& waiting);

  // The threads worth starting on this machine for copies; 0: copy one by one.
  static unsigned WorkerCount();

 private:
  struct Slot {
    std::unique_ptr<platform::PreparedCopy> copy;
    std::atomic<std::uint64_t> transferred{0};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> done{false};  // set once `copy` is final
  };

  void Work();
  void Prepare(std::size_t index, std::string& madeFolder);
  bool Stopped() const { return abandoned_.load() || (cancel_ != nullptr && cancel_->load()); }

  const std::vector<Item> items_;
  const std::atomic<bool>* cancel_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable workToDo_;  // the window moved on, or the workers are to stop
  std::condition_variable copyDone_;  // the awaited copy is ready
  std::size_t next_ = 0;              // the next item a worker starts
  std::size_t taken_ = 0;             // items before this were taken: the next Take is of this one
  std::size_t awaited_ = SIZE_MAX;    // the item Take waits for
  unsigned idleWorkers_ = 0;          // waiting for room in the window
  bool stopping_ = false;
  std::atomic<bool> abandoned_{false};
  std::vector<std::thread> workers_;
};

}  // namespace harrowg9
