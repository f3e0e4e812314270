#pragma once
// Folder listings read ahead of a depth-first walk on a small pool: a search asked for with
// FIND_FIRST_EX_READ_AHEAD that opens a walk lists its subfolders for the pool, which lists and
// looks at them (and their subfolders) while the walk goes on; a search of such a folder takes
// the listing prepared instead of reading the folder again, or waits for it while it is read.
//
// What is held ahead is bounded, what a walk passed over is dropped when the search of its
// parent closes, and the pool ends with the search that opened the walk. A listing is as the
// folder was when it was read ahead: an entry gone since is still reported, as if the walk had
// reached the folder a moment earlier. A folder that could not be read ahead is read by the walk
// itself, so a missing or unreadable one is reported as the walk finds it. A folder is read ahead
// only as a folder (never through a link put at its path), and its listing tells which folder was
// read, for the walk to check against its parent's listing.
#include "platform/base/find.h"
#include "platform/base/find_listing.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

class FindReadAhead {
 public:
  // What the pool's threads are called (as tools list a process's threads).
  static constexpr const char* kThreadName = "find read-ahead";

  // Starts a read-ahead below `root` (POSIX, ending in '/') for searches of the same pattern,
  // level and flags, as the one the calling thread's searches join; null where one core is all
  // there is.
  static std::shared_ptr<FindReadAhead> Start(const std::string& root, std::string_view namePattern,
                                              FINDEX_INFO_LEVELS level, DWORD flags);
  // The read-ahead of a walk on the calling thread that a search of `folder` belongs to; null
  // when none.
  static std::shared_ptr<FindReadAhead> Joined(const std::string& folder, std::string_view namePattern,
                                               FINDEX_INFO_LEVELS level, DWORD flags);

  FindReadAhead(std::string root, std::string_view namePattern, FINDEX_INFO_LEVELS level, DWORD flags,
                unsigned threads);
  FindReadAhead(const FindReadAhead&) = delete;
  FindReadAhead& operator=(const FindReadAhead&) = delete;
  ~FindReadAhead();

  // Queues the subfolders among a listing of `folder` for reading ahead.
  void QueueSubfolders(const std::string& folder, const std::vector<FoundEntry>& entries);
  // The listing of `folder` read ahead, and the folder it was read from, waited for while it is
  // read; false when there is none (the caller reads it, and one only queued is no longer read
  // ahead).
  bool Take(const std::string& folder, std::vector<FoundEntry>& entries, FolderId& listed);
  // The search of `folder` has ended: what is held below it will not be asked for.
  void Closed(const std::string& folder);
  // Ends the pool; what is queued or held is dropped. Called by the search that opened the walk.
  void Stop();

 private:
  enum class State { kQueued, kReading, kReady };
  struct Slot {
    State state = State::kQueued;
    std::uint64_t serial = 0;  // tells a slot dropped and queued again from the one a worker took
    std::vector<FoundEntry> entries;
    FolderId listed;
  };

  void Work();
  // Lists and looks at `folder` outside the lock; false when it cannot be read or on Stop.
  bool ReadFolder(const std::string& folder, std::vector<FoundEntry>& entries, FolderId& listed) const;
  // Both tell how many idle workers to wake (they are woken one each, outside the lock: a wake-up
  // costs more than looking at a small folder).
  std::size_t QueueLocked(const std::string& folder, const std::vector<FoundEntry>& entries);
  std::size_t EraseLocked(std::map<std::string, Slot>::iterator slot);
  void Wake(std::size_t workers);

  std::weak_ptr<FindReadAhead> outerWalk_;  // the thread's read-ahead when this one began
  const std::string root_;
  const std::string namePattern_;
  const FINDEX_INFO_LEVELS level_;
  const DWORD flags_;

  std::mutex mutex_;
  std::condition_variable workQueued_;
  std::condition_variable listingDone_;
  std::map<std::string, Slot> slots_;  // by folder, so a folder's descendants are one range
  std::vector<std::string> queued_;    // the next to read last, as a depth-first walk needs them
  std::size_t heldEntries_ = 0;
  bool heldFull_ = false;  // the pool waits until the walk has taken half of what is held
  std::uint64_t nextSerial_ = 0;
  std::size_t idleWorkers_ = 0;
  const std::string* awaited_ = nullptr;  // the folder the walk waits for, if it does
  bool stopping_ = false;
  std::atomic<bool> stopRequested_{false};
  std::vector<std::thread> threads_;
};

}  // namespace platform
