#include "zipengine/parallel_file_writer.h"

#include <algorithm>

#include "platform/base/last_error.h"
#include "platform/base/usable_cores.h"
#include "zipengine/result_codes.h"

namespace zipengine {
namespace {

// Each worker inflates its files as well as making them, so a restore gains from every core;
// the workers spread over folders, whose files are linked in under the folder's lock. This bounds
// the threads (and their buffers) on a machine of very many cores, where more mostly wait for a
// folder or for files to take.
constexpr unsigned kMostWorkers = 32;
// Files added are handed to the workers this many at a time (a file written in pieces at once).
constexpr std::size_t kMostStaged = 16;
// The most whole files a worker takes at once; they count as started, and a stop lets them be
// written as those before them.
constexpr std::size_t kMostClaimed = 4;
// Stretches of files taken at once this far apart at most (a link or a folder member between
// them) are read in one piece, the bytes between read along.
constexpr std::uint64_t kMostGapReadAlong = 4096;

// The folder part of a file's target; the name stays while the file is not taken back.
std::string_view FolderOf(const WholeFile& file) {
  const std::string& target = file.out->targetPath();
  return std::string_view(target).substr(0, target.rfind('/'));
}

int WriteWhole(WholeFile& file, std::span<const std::uint8_t> stored) {
  // Kept by the worker for the files after it.
  thread_local UnpackedContent content;
  content.bytes = {};
  content.joined.clear();
  if (const int result = file.unpack(stored.empty() ? file.stored.bytes : stored, content); result != kUnzipOk) {
    return result;
  }
  platform::AtomicFile& out = *file.out;
  if (!out.Open()) return OutputFailure();
  if (file.replaces) ::fchmod(out.fd(), file.replacedMode);
  if (!content.bytes.empty() && !out.Write(content.bytes.data(), content.bytes.size())) return OutputFailure();
  return CommitWhole(out, file.modified, file.replaces, file.nameTaken);
}

}  // namespace

int OutputFailure() {
  const platform::DWORD error = platform::GetLastError();
  if (error == platform::ERROR_FILE_TOO_LARGE) return kFileTooLarge;
  return error == platform::ERROR_DISK_FULL || error == platform::ERROR_HANDLE_DISK_FULL ? kUnzipDestinationFull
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
    : threads_(threads != 0 ? threads : std::min(platform::UsableCores(), kMostWorkers)) {}

ParallelFileWriter::~ParallelFileWriter() {
  {
    std::lock_guard lock(mutex_);
    StopLocked(0);
    ending_ = true;
  }
  workWaiting_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ParallelFileWriter::Add(WholeFile file) {
  auto slot = std::make_unique<Slot>();
  slot->file = std::move(file);
  slot->sequence = nextSequence_++;
  const bool inPieces = static_cast<bool>(slot->file.pieces);
  waitingBytes_ += slot->file.stored.bytes.size();
  staged_.push_back(std::move(slot));
  // A file written in pieces is read on a worker: it starts at once.
  if (inPieces || staged_.size() >= kMostStaged) Publish();
}

void ParallelFileWriter::Publish() {
  if (staged_.empty()) return;
  std::size_t wakes = 0;
  bool all = false;
  {
    std::lock_guard lock(mutex_);
    PublishLocked();
    wakes = std::min(idleWorkers_, unclaimed_);
    all = wakes == idleWorkers_;
  }
  // Only as many workers wake as find files to take: a large file handed over alone woke them all.
  if (all) {
    workWaiting_.notify_all();
    return;
  }
  for (std::size_t i = 0; i < wakes; ++i) workWaiting_.notify_one();
}

void ParallelFileWriter::PublishLocked() {
  for (std::unique_ptr<Slot>& slot : staged_) {
    const bool pieces = static_cast<bool>(slot->file.pieces);
    const std::string_view folder = FolderOf(slot->file);
    // A run's folder is that of its last file, which is not started while the run has files to
    // start: the name stays.
    Run* last = runs_.empty() ? nullptr : &runs_.back();
    if (!pieces && last != nullptr && !last->pieces && last->next < last->end && last->end == slot->sequence &&
        last->folder == folder) {
      ++last->end;
      last->folder = folder;
    } else {
      runs_.push_back({folder, slot->sequence, slot->sequence + 1, pieces});
    }
    slots_.push_back(std::move(slot));
    ++unclaimed_;
  }
  staged_.clear();
  if (stopFrom_ != UINT64_MAX) {
    StopLocked(stopFrom_);
    return;
  }
  while (workers_.size() < threads_ && workers_.size() < unclaimed_) workers_.emplace_back([this] { Work(); });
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
      ++frontSequence_;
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
  StopLocked(0);
  // The files added meanwhile are dropped as they come to the workers.
  PublishLocked();
}

void ParallelFileWriter::StopLocked(std::uint64_t sequence) {
  stopFrom_ = std::min(stopFrom_, sequence);
  for (Run& run : runs_) run.end = std::max(run.next, std::min(run.end, stopFrom_));
  for (std::uint64_t at = std::max(stopFrom_, frontSequence_); at < frontSequence_ + slots_.size(); ++at) {
    Slot& slot = At(at);
    if (slot.started) continue;
    slot.started = true;
    --unclaimed_;
    waitingBytes_ -= slot.file.stored.bytes.size();
    slot.file.result = kUnzipCancelled;
    slot.done = true;
  }
  slotDone_.notify_all();
}

bool ParallelFileWriter::FolderBusyLocked(std::string_view folder) const {
  return std::find(busyFolders_.begin(), busyFolders_.end(), folder) != busyFolders_.end();
}

ParallelFileWriter::Run* ParallelFileWriter::NextRunLocked() {
  Run* oldestWhole = nullptr;
  bool first = true;
  for (auto run = runs_.begin(); run != runs_.end();) {
    // Files taken back were started.
    run->next = std::max(run->next, frontSequence_);
    while (run->next < run->end && At(run->next).started) ++run->next;
    if (run->next >= run->end) {
      run = first ? runs_.erase(run) : run + 1;
      continue;
    }
    first = false;
    // A file written in pieces takes its name only when it is taken back: no folder holds it up.
    if (run->pieces || !FolderBusyLocked(FolderOf(At(run->next).file))) return &*run;
    if (oldestWhole == nullptr) oldestWhole = &*run;
    ++run;
  }
  return oldestWhole;
}

void ParallelFileWriter::ClaimLocked(Run& run, std::vector<Slot*>& claimed) {
  claimed.clear();
  // An even share of what waits, so that no worker idles while another has several to write.
  const std::size_t share = run.pieces ? 1 : std::clamp<std::size_t>(unclaimed_ / threads_, 1, kMostClaimed);
  for (run.next = std::max(run.next, frontSequence_); run.next < run.end && claimed.size() < share; ++run.next) {
    Slot& slot = At(run.next);
    if (slot.started) continue;
    slot.started = true;
    --unclaimed_;
    claimed.push_back(&slot);
  }
  if (!run.pieces) busyFolders_.push_back(FolderOf(claimed.front()->file));
}

void ParallelFileWriter::Work() {
  std::vector<Slot*> claimed;
  std::vector<std::span<const std::uint8_t>> stored;
  std::unique_lock lock(mutex_);
  for (;;) {
    Run* run = nullptr;
    ++idleWorkers_;
    workWaiting_.wait(lock, [&] { return ending_ || (run = NextRunLocked()) != nullptr; });
    --idleWorkers_;
    if (run == nullptr) return;
    const bool pieces = run->pieces;
    ClaimLocked(*run, claimed);
    const std::string_view folder = FolderOf(claimed.front()->file);
    lock.unlock();
    ReadStretches(claimed, stored);
    for (std::size_t i = 0; i < claimed.size(); ++i) Write(*claimed[i], stored[i]);
    lock.lock();
    bool oldestDone = false;
    for (Slot* slot : claimed) {
      slot->done = true;
      oldestDone = oldestDone || slot == slots_.front().get();
    }
    if (!pieces) busyFolders_.erase(std::find(busyFolders_.begin(), busyFolders_.end(), folder));
    // Only the oldest file is ever waited for: woken by every other one, the extraction went
    // back to sleep at once, a system call each on both sides.
    if (oldestDone) slotDone_.notify_one();
  }
}

void ParallelFileWriter::ReadStretches(const std::vector<Slot*>& claimed,
                                       std::vector<std::span<const std::uint8_t>>& stored) {
  // Kept by the worker for the files after these.
  thread_local KeptBuffer buffer;
  stored.assign(claimed.size(), {});
  // The reads: [first, end) of `claimed`, their stretches in one piece from `offset`.
  struct Read {
    std::size_t first = 0;
    std::size_t end = 0;
    std::uint64_t offset = 0;
    std::size_t size = 0;
  };
  Read reads[kMostClaimed];
  std::size_t readCount = 0;
  std::size_t total = 0;
  for (std::size_t i = 0; i < claimed.size(); ++i) {
    const ArchiveStretch& stretch = claimed[i]->file.toRead;
    if (stretch.source == nullptr) continue;
    Read* last = readCount == 0 ? nullptr : &reads[readCount - 1];
    const std::uint64_t lastEnd = last == nullptr ? 0 : last->offset + last->size;
    if (last != nullptr && last->end == i && claimed[last->first]->file.toRead.source == stretch.source &&
        stretch.offset >= lastEnd && stretch.offset - lastEnd <= kMostGapReadAlong) {
      const std::size_t grown = static_cast<std::size_t>(stretch.offset + stretch.size - last->offset);
      total += grown - last->size;
      last->size = grown;
      last->end = i + 1;
      continue;
    }
    reads[readCount++] = {i, i + 1, stretch.offset, stretch.size};
    total += stretch.size;
  }
  if (readCount == 0) return;
  std::uint8_t* at = buffer.Room(total);
  for (std::size_t r = 0; r < readCount; ++r) {
    const Read& read = reads[r];
    // A stretch that cannot be read is read again by its file's `unpack`, which names the failure.
    if (read.size == 0 || !claimed[read.first]->file.toRead.source->ReadAt(read.offset, at, read.size)) continue;
    for (std::size_t i = read.first; i < read.end; ++i) {
      const ArchiveStretch& stretch = claimed[i]->file.toRead;
      stored[i] = {at + (stretch.offset - read.offset), stretch.size};
    }
    at += read.size;
  }
}

void ParallelFileWriter::Write(Slot& slot, std::span<const std::uint8_t> stored) {
  slot.file.result = slot.file.pieces ? WriteInPieces(slot) : WriteWhole(slot.file, stored);
  waitingBytes_ -= slot.file.stored.bytes.size();
  if (StopsAsFullDisk(slot.file.result)) {
    std::lock_guard lock(mutex_);
    StopLocked(slot.sequence + 1);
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
      if (&slot == slots_.front().get()) slotDone_.notify_one();
    }
    return slot.sequence < stopFrom_;
  });
}

}  // namespace zipengine
