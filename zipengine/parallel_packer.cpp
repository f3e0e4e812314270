#include "zipengine/parallel_packer.h"

#include <sys/stat.h>

#include "zipengine/byte_source.h"

namespace zipengine {
namespace {

constexpr std::size_t kJobsAheadPerThread = 4;
constexpr std::uint64_t kBytesAhead = 512ull << 20;

PackResult ReadAndPack(const PackJob& job, int level) {
  PackResult result;
  int error = 0;
  auto file = FileSource::Open(job.posixPath, error);
  if (!file) {
    result.error = error;
    return result;
  }
  struct stat info {};
  if (::fstat(file->Descriptor(), &info) == 0) result.unixMode = 0100000 | (info.st_mode & 0777);
  result.modifiedTime = file->ModifiedNanoseconds() / 1000000000;
  std::vector<std::uint8_t> data(static_cast<std::size_t>(file->Size()));
  if (!file->ReadAt(0, data.data(), data.size())) {
    result.error = EIO;
    return result;
  }
  if (!PackMember(level, std::move(data), result.packed)) result.error = ENOMEM;
  return result;
}

}  // namespace

ParallelPacker::ParallelPacker(std::vector<PackJob> jobs, int level, unsigned threads)
    : jobs_(std::move(jobs)), results_(jobs_.size()), states_(jobs_.size(), State::kWaiting), level_(level) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(1, jobs_.size())));
  for (unsigned i = 0; i < threads && !jobs_.empty(); ++i) workers_.emplace_back([this] { Work(); });
}

ParallelPacker::~ParallelPacker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool ParallelPacker::MayStart(std::size_t index) const {
  if (index >= jobs_.size()) return false;
  if (index == taken_) return true;  // the writer waits for it: always allowed
  return index < taken_ + kJobsAheadPerThread * workers_.size() &&
         bytesAhead_ + jobs_[index].expectedSize <= kBytesAhead;
}

void ParallelPacker::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || MayStart(next_); });
    if (stopping_) return;
    const std::size_t index = next_++;
    states_[index] = State::kRunning;
    bytesAhead_ += jobs_[index].expectedSize;
    lock.unlock();
    PackResult result = ReadAndPack(jobs_[index], level_);
    lock.lock();
    results_[index] = std::move(result);
    states_[index] = State::kDone;
    changed_.notify_all();
  }
}

PackResult ParallelPacker::Take(std::size_t index) {
  std::unique_lock<std::mutex> lock(mutex_);
  taken_ = index;
  changed_.notify_all();
  changed_.wait(lock, [&] { return states_[index] == State::kDone; });
  PackResult result = std::move(results_[index]);
  states_[index] = State::kTaken;
  bytesAhead_ -= jobs_[index].expectedSize;
  taken_ = index + 1;
  changed_.notify_all();
  return result;
}

}  // namespace zipengine
