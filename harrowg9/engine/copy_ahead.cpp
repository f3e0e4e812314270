#include "harrowg9/engine/copy_ahead.h"

#include <algorithm>
#include <chrono>

#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "harrowg9/engine/copy_backup_item.h"
#include "platform/base/usable_cores.h"

namespace harrowg9 {
namespace {

// Copies ahead of the one taken: enough to keep every worker busy between two takes, few enough
// that their open files stay a handful.
constexpr std::size_t kWindow = 64;
// Idle workers are woken once half the window is free, not for every place: each wake-up of
// sleeping threads costs the run more than a copy.
constexpr std::size_t kWakeBatch = kWindow / 2;
// New files in one folder queue for that folder's lock in the kernel: more threads than this
// only wait there.
constexpr unsigned kMostWorkers = 4;
constexpr auto kWaitingInterval = std::chrono::milliseconds(100);

}  // namespace

unsigned CopyAhead::WorkerCount() {
  const unsigned cores = platform::UsableCores();
  return cores <= 1 ? 0 : std::min(cores, kMostWorkers);
}

CopyAhead::CopyAhead(std::vector<Item> items, const std::atomic<bool>* cancel, unsigned threads)
    : items_(std::move(items)), cancel_(cancel), slots_(items_.size()) {
  threads = std::max(1u, threads);
  for (unsigned started = 0; started < threads; ++started) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // Fewer workers copy as well, only slower; with none, Take finds every copy missing and the
      // run copies each item itself.
      break;
    }
  }
}

CopyAhead::~CopyAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // Copies under way are abandoned rather than finished for nothing.
  abandoned_ = true;
  workToDo_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void CopyAhead::Work() {
  // The folder this worker made last: the next copy into it need not make it again.
  std::string madeFolder;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (!stopping_ && !(next_ < items_.size() && next_ < taken_ + kWindow)) {
      ++idleWorkers_;
      workToDo_.wait(lock, [this] { return stopping_ || (next_ < items_.size() && next_ < taken_ + kWindow); });
      --idleWorkers_;
    }
    if (stopping_) return;
    const std::size_t index = next_++;
    lock.unlock();
    if (!Stopped()) Prepare(index, madeFolder);
    slots_[index].done.store(true);
    // Only the copy the run waits for wakes it: a wake-up per copy would cost more than many copies.
    lock.lock();
    if (awaited_ == index) copyDone_.notify_one();
  }
}

void CopyAhead::Prepare(std::size_t index, std::string& madeFolder) {
  Slot& slot = slots_[index];
  const Item& item = items_[index];
  std::string folder = GetFolderPart(item.destination);
  if (folder != madeFolder) {
    CreatePrivateDirectoryTree(folder);
    madeFolder = std::move(folder);
  }
  const platform::CopyProgressRoutine progress = [this, &slot](platform::ULONGLONG total,
                                                               platform::ULONGLONG transferred) {
    slot.total.store(total, std::memory_order_relaxed);
    slot.transferred.store(transferred, std::memory_order_relaxed);
    return platform::DWORD{Stopped() ? platform::PROGRESS_CANCEL : platform::PROGRESS_CONTINUE};
  };
  // The slot is this worker's alone until it is marked done.
  slot.copy = platform::PrepareCopy(item.source, item.destination, progress, nullptr, platform::COPY_FILE_OWNER_ONLY,
                                    item.listed.inode != 0 ? &item.listed : nullptr);
}

std::unique_ptr<platform::PreparedCopy> CopyAhead::Take(std::size_t index, const WaitingRoutine& waiting) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (index != taken_ || index >= items_.size()) return nullptr;
  ++taken_;
  // Workers stay within the window, so taking an item frees at least one place in it.
  const std::size_t free = taken_ + kWindow - next_;
  // The copy waited for must not wait for a batch: it may be the next one no worker started.
  if (idleWorkers_ > 0 && (free >= kWakeBatch || next_ <= index)) workToDo_.notify_all();
  Slot& slot = slots_[index];
  awaited_ = index;
  while (!slot.done.load() && !workers_.empty()) {
    if (copyDone_.wait_for(lock, kWaitingInterval, [&slot] { return slot.done.load(); })) break;
    lock.unlock();
    if (waiting) waiting(slot.transferred.load(std::memory_order_relaxed), slot.total.load(std::memory_order_relaxed));
    lock.lock();
  }
  return slot.done.load() ? std::move(slot.copy) : nullptr;
}

}  // namespace harrowg9
