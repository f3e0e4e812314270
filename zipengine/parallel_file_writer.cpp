#include "zipengine/parallel_file_writer.h"

#include <sched.h>

#include <algorithm>

#include "platform/base/last_error.h"
#include "zipengine/result_codes.h"

namespace zipengine {
namespace {

// The files of one folder are linked in under that folder's lock: more threads than this mostly
// wait for it.
constexpr unsigned kMostWorkers = 4;
// Buffers up to this size go back to the extraction, which allocated them: freed here, each
// would wait for the lock of the extraction thread's heap, which it takes for every allocation.
// Those written and not yet taken hold at most the files ahead times this.
constexpr std::size_t kMostReturnedBuffer = 64 << 10;
// Files added are handed to the workers this many at a time (a file written in pieces at once).
constexpr std::size_t kMostStaged = 16;
// The most whole files a worker takes at once; they count as started, and a stop lets them be
// written as those before them.
constexpr std::size_t kMostClaimed = 4;

unsigned UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
}

int WriteWhole(WholeFile& file) {
  const std::vector<std::uint8_t>* content = &file.bytes;
  if (file.unpack) {
    // Kept by the worker for the files after it.
    thread_local std::vector<std::uint8_t> unpacked;
    if (const int result = file.unpack(file.bytes, unpacked); result != kUnzipOk) return result;
    content = &unpacked;
  }
  platform::AtomicFile& out = *file.out;
  if (!out.Open()) return OutputFailure();
  if (file.replaces) ::fchmod(out.fd(), file.replacedMode);
  if (!content->empty() && !out.Write(content->data(), content->size())) return OutputFailure();
  return CommitWhole(out, file.modified, file.replaces, file.nameTaken);
}

}  // namespace

int OutputFailure() {
  const platform::DWORD error = platform::GetLastError();
  return error == platform::ERROR_DISK_FULL || error == platform::ERROR_HANDLE_DISK_FULL ||
                 error == platform::ERROR_FILE_TOO_LARGE
             ? kUnzipDestinationFull
             : kUnzipCannotCreate;
}

int CommitWhole(platform::AtomicFile& out, const timespec& modified, bool replaces, bool& nameTaken) {
  const timespec times[2] = {{0, UTIME_OMIT}, modified};
  ::futimens(out.fd(), times);
  if (replaces) return out.Commit() ? kUnzipOk : OutputFailure();
  if (out.CommitIfNew()) return kUnzipOk;
  if (platform::GetLastError() != platform::ERROR_FILE_EXISTS || !out.IsUnnamed()) return OutputFailure();
  nameTaken = true;
  return kUnzipOk;
}

ParallelFileWriter::ParallelFileWriter(unsigned threads)
    : threads_(threads != 0 ? threads : std::min(UsableCores(), kMostWorkers)) {}

ParallelFileWriter::~ParallelFileWriter() {
  {
    std::lock_guard lock(mutex_);
    StopLocked();
    ending_ = true;
  }
  workWaiting_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ParallelFileWriter::Add(WholeFile file) {
  auto slot = std::make_unique<Slot>();
  slot->file = std::move(file);
  const bool inPieces = static_cast<bool>(slot->file.pieces);
  waitingBytes_ += slot->file.bytes.size();
  staged_.push_back(std::move(slot));
  // A file written in pieces is read on a worker: it starts at once.
  if (inPieces || staged_.size() >= kMostStaged) Publish();
}

void ParallelFileWriter::Publish() {
  if (staged_.empty()) return;
  {
    std::lock_guard lock(mutex_);
    PublishLocked();
  }
  workWaiting_.notify_all();
}

void ParallelFileWriter::PublishLocked() {
  for (std::unique_ptr<Slot>& slot : staged_) slots_.push_back(std::move(slot));
  staged_.clear();
  if (stopped_) {
    StopLocked();
    return;
  }
  const std::size_t waiting = slots_.size() - started_;
  while (workers_.size() < threads_ && workers_.size() < waiting) workers_.emplace_back([this] { Work(); });
}

WholeFile ParallelFileWriter::TakeOldest(const std::function<void(std::uint32_t)>& progress) {
  if (taken_.empty()) {
    Publish();
    std::unique_lock lock(mutex_);
    std::uint32_t shown = 0;
    for (;;) {
      const Slot& oldest = *slots_.front();
      if (progress && oldest.percent != shown) {
        shown = oldest.percent;
        lock.unlock();
        progress(shown);
        lock.lock();
        continue;
      }
      if (oldest.done) break;
      slotDone_.wait(lock);
    }
    // The whole files done after it come along: taking them needs no lock then. One written in
    // pieces stays, for its last percent to be shown when it is the oldest.
    do {
      taken_.push_back(std::move(slots_.front()));
      slots_.pop_front();
      --started_;
    } while (!slots_.empty() && slots_.front()->done && !slots_.front()->file.pieces);
  }
  const std::unique_ptr<Slot> slot = std::move(taken_.front());
  taken_.pop_front();
  return std::move(slot->file);
}

bool ParallelFileWriter::MayGoOn(std::size_t files, std::uint64_t bytes) const {
  // Only this thread changes the queues: it reads them without the lock.
  if (!taken_.empty() || (!slots_.empty() && slots_.front()->done)) return false;
  return slots_.size() + staged_.size() < files && waitingBytes_ < bytes;
}

void ParallelFileWriter::Stop() {
  std::lock_guard lock(mutex_);
  for (std::unique_ptr<Slot>& slot : staged_) slots_.push_back(std::move(slot));
  staged_.clear();
  StopLocked();
}

void ParallelFileWriter::StopLocked() {
  stopped_ = true;
  for (; started_ < slots_.size(); ++started_) {
    Slot& slot = *slots_[started_];
    waitingBytes_ -= slot.file.bytes.size();
    slot.file.result = kUnzipCancelled;
    slot.done = true;
  }
  slotDone_.notify_all();
}

void ParallelFileWriter::ClaimLocked(std::vector<Slot*>& claimed) {
  claimed.clear();
  if (slots_[started_]->file.pieces) {
    ++piecesBeingWritten_;
    claimed.push_back(slots_[started_++].get());
    return;
  }
  // An even share of what waits, so that no worker idles while another has several to write.
  const std::size_t share = std::clamp<std::size_t>((slots_.size() - started_) / threads_, 1, kMostClaimed);
  while (claimed.size() < share && started_ < slots_.size() && !slots_[started_]->file.pieces)
    claimed.push_back(slots_[started_++].get());
}

void ParallelFileWriter::Work() {
  std::vector<Slot*> claimed;
  std::unique_lock lock(mutex_);
  for (;;) {
    workWaiting_.wait(lock, [this] {
      return ending_ || (started_ < slots_.size() && (slots_[started_]->file.pieces || piecesBeingWritten_ == 0));
    });
    if (started_ >= slots_.size()) return;
    ClaimLocked(claimed);
    lock.unlock();
    for (Slot* slot : claimed) Write(*slot);
    lock.lock();
    bool oldestDone = false;
    for (Slot* slot : claimed) {
      slot->done = true;
      oldestDone = oldestDone || slot == slots_.front().get();
    }
    if (claimed.front()->file.pieces && --piecesBeingWritten_ == 0) workWaiting_.notify_all();
    // Only the oldest file is ever waited for: woken by every other one, the extraction went
    // back to sleep at once, a system call each on both sides.
    if (oldestDone) slotDone_.notify_all();
  }
}

void ParallelFileWriter::Write(Slot& slot) {
  slot.file.result = slot.file.pieces ? WriteInPieces(slot) : WriteWhole(slot.file);
  waitingBytes_ -= slot.file.bytes.size();
  // The bytes are on disk or lost with the file: a large buffer's memory goes back now.
  if (slot.file.bytes.capacity() > kMostReturnedBuffer) std::vector<std::uint8_t>().swap(slot.file.bytes);
  if (slot.file.result == kUnzipDestinationFull) {
    std::lock_guard lock(mutex_);
    StopLocked();
  }
}

int ParallelFileWriter::WriteInPieces(Slot& slot) {
  WholeFile& file = slot.file;
  platform::AtomicFile& out = *file.out;
  if (!out.Open()) return OutputFailure();
  if (file.replaces) ::fchmod(out.fd(), file.replacedMode);
  return file.pieces(out, [this, &slot](std::uint32_t percent) {
    std::lock_guard lock(mutex_);
    if (percent != slot.percent) {
      slot.percent = percent;
      if (&slot == slots_.front().get()) slotDone_.notify_all();
    }
    return !stopped_;
  });
}

}  // namespace zipengine
