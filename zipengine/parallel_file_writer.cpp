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

unsigned UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
}

int WriteWhole(WholeFile& file) {
  platform::AtomicFile& out = *file.out;
  if (!out.Open()) return OutputFailure();
  if (file.replaces) ::fchmod(out.fd(), file.replacedMode);
  if (!file.bytes.empty() && !out.Write(file.bytes.data(), file.bytes.size())) return OutputFailure();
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
  std::lock_guard lock(mutex_);
  if (stopped_) {
    slot->file.result = kUnzipCancelled;
    slot->done = true;
  } else {
    waitingBytes_ += slot->file.bytes.size();
  }
  slots_.push_back(std::move(slot));
  if (stopped_) {
    ++started_;
    return;
  }
  if (workers_.size() < threads_) workers_.emplace_back([this] { Work(); });
  workWaiting_.notify_one();
}

WholeFile ParallelFileWriter::TakeOldest(const std::function<void(std::uint32_t)>& progress) {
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
  std::unique_ptr<Slot> slot = std::move(slots_.front());
  slots_.pop_front();
  --started_;
  return std::move(slot->file);
}

bool ParallelFileWriter::MayGoOn(std::size_t files, std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  const bool oldestDone = !slots_.empty() && slots_.front()->done;
  return !oldestDone && slots_.size() < files && waitingBytes_ < bytes;
}

void ParallelFileWriter::Stop() {
  std::lock_guard lock(mutex_);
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

void ParallelFileWriter::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    workWaiting_.wait(lock, [this] {
      return ending_ || (started_ < slots_.size() && (slots_[started_]->file.pieces || piecesBeingWritten_ == 0));
    });
    if (started_ >= slots_.size()) return;
    Slot& slot = *slots_[started_++];
    const bool inPieces = static_cast<bool>(slot.file.pieces);
    if (inPieces) ++piecesBeingWritten_;
    lock.unlock();
    slot.file.result = inPieces ? WriteInPieces(slot) : WriteWhole(slot.file);
    // The bytes are on disk or lost with the file: the memory goes back now.
    const std::size_t written = slot.file.bytes.size();
    std::vector<std::uint8_t>().swap(slot.file.bytes);
    lock.lock();
    waitingBytes_ -= written;
    slot.done = true;
    if (inPieces && --piecesBeingWritten_ == 0) workWaiting_.notify_all();
    if (slot.file.result == kUnzipDestinationFull) StopLocked();
    // Only the oldest file is ever waited for: woken by every other one, the extraction went
    // back to sleep at once, a system call each on both sides.
    if (&slot == slots_.front().get()) slotDone_.notify_all();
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
