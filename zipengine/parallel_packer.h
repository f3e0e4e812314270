#pragma once
// Reads and packs whole files on worker threads, ahead of the writer, which takes the results in
// its own order. At most a window of jobs (and of bytes) is ahead of the writer, so memory stays
// bounded. What a job produces depends only on its file and the level, never on the threads.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zipengine/member_packer.h"

namespace zipengine {

struct PackJob {
  std::string posixPath;
  std::uint64_t expectedSize = 0;  // for the memory window only
};

struct PackResult {
  int error = 0;  // errno of a failed read, 0 when packed
  PackedMember packed;
  std::uint32_t unixMode = 0100644;
  std::int64_t modifiedTime = 0;
};

class ParallelPacker {
 public:
  // `threads` 0 means one per core.
  ParallelPacker(std::vector<PackJob> jobs, int level, unsigned threads);
  ~ParallelPacker();
  ParallelPacker(const ParallelPacker&) = delete;
  ParallelPacker& operator=(const ParallelPacker&) = delete;

  // Waits for job `index` and hands its result over. Every job is taken, in order (a job the
  // writer no longer wants is taken and dropped), so that the window moves on.
  PackResult Take(std::size_t index);

 private:
  enum class State { kWaiting, kRunning, kDone, kTaken };
  void Work();
  bool MayStart(std::size_t index) const;

  std::vector<PackJob> jobs_;
  std::vector<PackResult> results_;
  std::vector<State> states_;
  int level_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;      // the next job a worker starts
  std::size_t taken_ = 0;     // jobs before this one were taken or skipped by the writer
  std::uint64_t bytesAhead_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace zipengine
