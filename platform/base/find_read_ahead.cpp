#include "platform/base/find_read_ahead.h"

#include "platform/base/usable_cores.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace platform {

namespace {

// A folder queued costs its path; a listing held, its entries. Enough folders for the pool to work
// on the subfolders of a folder of thousands while the walk goes through them; a walk reads what is
// past the limits itself.
constexpr std::size_t kMostFoldersAhead = 8192;
constexpr std::size_t kMostEntriesHeld = 1 << 16;
constexpr unsigned kMostThreads = 8;

// The read-ahead of the walk on this thread; it ends with the search that opened the walk.
thread_local std::weak_ptr<FindReadAhead> t_walkReadAhead;

bool IsBelow(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.starts_with(folder);
}

}  // namespace

std::shared_ptr<FindReadAhead> FindReadAhead::Start(const std::string& root, std::string_view namePattern,
                                                    FINDEX_INFO_LEVELS level, DWORD flags) {
  // The walk's own thread takes a core of its own: it is the one the others work for.
  const unsigned cores = UsableCores();
  if (cores < 2) return nullptr;
  std::shared_ptr<FindReadAhead> readAhead;
  try {
    readAhead = std::make_shared<FindReadAhead>(root, namePattern, level, flags, std::min(cores - 1, kMostThreads));
  } catch (const std::system_error&) {
    // No thread to be had: the walk reads every folder itself.
    return nullptr;
  }
  readAhead->outerWalk_ = std::exchange(t_walkReadAhead, readAhead);
  return readAhead;
}

std::shared_ptr<FindReadAhead> FindReadAhead::Joined(const std::string& folder, std::string_view namePattern,
                                                     FINDEX_INFO_LEVELS level, DWORD flags) {
  std::shared_ptr<FindReadAhead> readAhead = t_walkReadAhead.lock();
  if (!readAhead || readAhead->stopRequested_.load(std::memory_order_relaxed)) return nullptr;
  if (!IsBelow(folder, readAhead->root_) || namePattern != readAhead->namePattern_ || level != readAhead->level_ ||
      flags != readAhead->flags_) {
    return nullptr;
  }
  return readAhead;
}

FindReadAhead::FindReadAhead(std::string root, std::string_view namePattern, FINDEX_INFO_LEVELS level, DWORD flags,
                             unsigned threads)
    : root_(std::move(root)), namePattern_(namePattern), level_(level), flags_(flags) {
  threads_.reserve(threads);
  try {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  } catch (...) {
    Stop();
    throw;
  }
}

FindReadAhead::~FindReadAhead() { Stop(); }

void FindReadAhead::Stop() {
  // A walk begun inside another on the same thread gives the outer one back its read-ahead.
  if (t_walkReadAhead.lock().get() == this) t_walkReadAhead = outerWalk_;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    stopRequested_ = true;
    slots_.clear();
    queued_.clear();
    heldEntries_ = 0;
  }
  workQueued_.notify_all();
  listingDone_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void FindReadAhead::QueueSubfolders(const std::string& folder, const std::vector<FoundEntry>& entries) {
  std::size_t wake = 0;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    wake = QueueLocked(folder, entries);
  }
  Wake(wake);
}

void FindReadAhead::Wake(std::size_t workers) {
  for (std::size_t i = 0; i < workers; ++i) workQueued_.notify_one();
}

std::size_t FindReadAhead::QueueLocked(const std::string& folder, const std::vector<FoundEntry>& entries) {
  std::size_t queued = 0;
  // The first subfolder is read first, as the walk reaches it first.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    if (!entry->subfolder) continue;
    if (slots_.size() >= kMostFoldersAhead) break;
    std::string subfolder = folder + entry->name + '/';
    const auto [slot, added] = slots_.try_emplace(subfolder);
    if (!added) continue;
    slot->second.serial = nextSerial_++;
    queued_.push_back(std::move(subfolder));
    ++queued;
  }
  return heldFull_ ? 0 : std::min(queued, idleWorkers_);
}

std::size_t FindReadAhead::EraseLocked(std::map<std::string, Slot>::iterator slot) {
  if (slot->second.state == State::kReady) heldEntries_ -= slot->second.entries.size();
  slots_.erase(slot);
  // Resumed only when the walk has taken half of what is held, so that the pool is not woken
  // for every folder it takes.
  if (!heldFull_ || heldEntries_ > kMostEntriesHeld / 2) return 0;
  heldFull_ = false;
  return std::min(queued_.size(), idleWorkers_);
}

bool FindReadAhead::Take(const std::string& folder, std::vector<FoundEntry>& entries, FolderId& listed) {
  std::unique_lock lock(mutex_);
  for (;;) {
    const auto slot = slots_.find(folder);
    if (slot == slots_.end()) return false;
    switch (slot->second.state) {
      case State::kQueued:
        // Sooner read here than waited for behind the folders queued before it.
        slots_.erase(slot);
        return false;
      case State::kReading:
        awaited_ = &folder;
        listingDone_.wait(lock);
        awaited_ = nullptr;
        continue;
      case State::kReady: {
        entries = std::move(slot->second.entries);
        listed = slot->second.listed;
        const std::size_t wake = EraseLocked(slot);
        lock.unlock();
        Wake(wake);
        return true;
      }
    }
  }
}

void FindReadAhead::Closed(const std::string& folder) {
  std::size_t wake = 0;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    auto slot = slots_.upper_bound(folder);
    while (slot != slots_.end() && IsBelow(slot->first, folder)) {
      const auto below = slot++;
      wake = std::max(wake, EraseLocked(below));
    }
    std::erase_if(queued_, [&](const std::string& path) { return IsBelow(path, folder); });
    wake = std::min(wake, queued_.size());
  }
  Wake(wake);
}

void FindReadAhead::Work() {
  pthread_setname_np(pthread_self(), kThreadName);
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idleWorkers_;
    workQueued_.wait(lock, [this] { return stopping_ || (!queued_.empty() && !heldFull_); });
    --idleWorkers_;
    if (stopping_) return;
    const std::string folder = std::move(queued_.back());
    queued_.pop_back();
    auto slot = slots_.find(folder);
    if (slot == slots_.end() || slot->second.state != State::kQueued) continue;
    slot->second.state = State::kReading;
    const std::uint64_t serial = slot->second.serial;
    lock.unlock();
    std::vector<FoundEntry> entries;
    FolderId listed;
    const bool read = ReadFolder(folder, entries, listed);
    lock.lock();
    slot = slots_.find(folder);
    // Dropped meanwhile: what was read is not wanted.
    if (slot == slots_.end() || slot->second.serial != serial) continue;
    const bool awaited = awaited_ != nullptr && *awaited_ == folder;
    std::size_t wake = 0;
    if (!read) {
      slots_.erase(slot);
    } else {
      heldEntries_ += entries.size();
      heldFull_ = heldEntries_ >= kMostEntriesHeld;
      slot->second.entries = std::move(entries);
      slot->second.listed = listed;
      slot->second.state = State::kReady;
      wake = QueueLocked(folder, slot->second.entries);
    }
    if (awaited || wake != 0) {
      lock.unlock();
      if (awaited) listingDone_.notify_one();
      Wake(wake);
      lock.lock();
    }
  }
}

bool FindReadAhead::ReadFolder(const std::string& folder, std::vector<FoundEntry>& entries, FolderId& listed) const {
  // Every folder read ahead is a subfolder its parent listed as a folder: one that is a link now
  // is left to the walk, which tells it changed. Without its closing '/' the path's last name is
  // not followed.
  const std::string path = folder.substr(0, folder.size() - 1);
  const int folderFd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd < 0) return false;
  FileStatus status;
  DIR* listing = QueryFileStatus(folderFd, status) ? fdopendir(folderFd) : nullptr;
  if (!listing) {
    close(folderFd);
    return false;
  }
  listed = FolderIdOf(status);
  // A subfolder is never a drive root, which alone lists no "." and "..".
  entries = ListFoundEntries(listing, true, namePattern_, level_);
  const bool looked = LookAtFoundEntries(folderFd, entries, flags_, &stopRequested_);
  closedir(listing);
  return looked;
}

}  // namespace platform
