#include "zipengine/parallel_packer.h"

#include <algorithm>
#include <cerrno>

#include "platform/base/usable_cores.h"
#include "zipengine/byte_source.h"
#include "zipengine/chunk_deflate.h"
#include "zipengine/zip_format.h"

namespace zipengine {
namespace {

// Large files started before their turn may hold at most this much of it: packed early, they
// stay until the writer reaches them, and a window full of them would leave only the writer's
// own next task free to start, one at a time.
constexpr std::uint64_t kEarlyBytes = kBytesAhead / 2;
// Idle workers are woken when the window moved on by this many tasks or bytes, not after every
// small file: each wake is a system call.
constexpr std::size_t kWakeAfterTasks = 64;
constexpr std::uint64_t kWakeAfterBytes = kBytesAhead / 16;
// Packed bytes kept for reuse: as many chunks as the window holds, so that a large file after a
// run of whole ones finds its chunks' buffers still there instead of faulting in fresh ones.
constexpr std::size_t kSpareBytes = kBytesAhead + kBytesAhead / 16;
constexpr std::size_t kMostSpares = 64;
// Packed bytes smaller than this are not kept: a small file's are not worth the bookkeeping.
constexpr std::size_t kSpareFrom = kStartsEarlyFrom / 2;
// A whole file written to while it is read is read again, up to this many times in all.
constexpr int kMostWholeReads = 3;

// What stands at a listed file's path now is not the regular file listed: a link (ELOOP), a
// folder (EISDIR), a pipe, socket or device (EINVAL), or the path leads through a folder other
// than the one listed (ESTALE).
bool IsNoLongerListed(const PackJob& listed, int error) {
  if (error == ELOOP || error == ESTALE) return true;
  return listed.inode != 0 && (error == EISDIR || error == EINVAL);
}

std::function<void(const std::string&, std::uint64_t)>& ChunkReadHook() {
  static std::function<void(const std::string&, std::uint64_t)> hook;
  return hook;
}

}  // namespace

void SetChunkReadHookForTests(std::function<void(const std::string& posixPath, std::uint64_t chunk)> hook) {
  ChunkReadHook() = std::move(hook);
}

ParallelPacker::ParallelPacker(std::vector<PackJob> jobs, int level, unsigned threads) : level_(level) {
  for (PackJob& job : jobs) AddLocked(std::move(job));
  closed_ = true;
  spares_.reserve(kMostSpares);
  if (threads == 0) threads = platform::UsableCores();
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(1, tasks_.size())));
  tasksAhead_ = kTasksAheadPerThread * threads;
  for (unsigned i = 0; i < threads && !tasks_.empty(); ++i) workers_.emplace_back([this] { Work(); });
}

ParallelPacker::ParallelPacker(int level, unsigned threads) : level_(level) {
  spares_.reserve(kMostSpares);
  if (threads == 0) threads = platform::UsableCores();
  tasksAhead_ = kTasksAheadPerThread * threads;
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

void ParallelPacker::AddLocked(PackJob job) {
  const std::size_t index = jobs_.size();
  jobs_.push_back(std::move(job));
  firstTask_.push_back(tasks_.size());
  const std::uint64_t size = jobs_.back().size;
  if (!IsChunkedLocked(index)) {
    if (size >= kStartsEarlyFrom) large_.push_back(tasks_.size());
    tasks_.push_back({index, 0, size, size});
    states_.push_back(State::kWaiting);
    startedEarly_.push_back(0);
    beyondWindow_.push_back(0);
    shared_.emplace_back();
    return;
  }
  shared_.push_back(std::make_unique<SharedSource>());
  for (std::uint64_t chunk = 0, count = ChunkCount(size); chunk < count; ++chunk) {
    tasks_.push_back({index, chunk, kDeflateChunkSize, kDeflateChunkSize});
    states_.push_back(State::kWaiting);
    startedEarly_.push_back(0);
    beyondWindow_.push_back(0);
  }
}

void ParallelPacker::Add(std::vector<PackJob>& jobs) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (PackJob& job : jobs) AddLocked(std::move(job));
  }
  jobs.clear();
  windowMoved_.notify_all();
}

void ParallelPacker::Close() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  windowMoved_.notify_all();
}

ParallelPacker::~ParallelPacker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  windowMoved_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool ParallelPacker::Closed() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}

std::size_t ParallelPacker::JobCount() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.size();
}

const PackJob& ParallelPacker::Job(std::size_t job) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return jobs_[job];
}

void ParallelPacker::AddedJobs(std::size_t first, std::vector<const PackJob*>& jobs) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t job = first; job < jobs_.size(); ++job) jobs.push_back(&jobs_[job]);
}

std::uint64_t ParallelPacker::TaskCount(std::size_t job) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return TaskCountLocked(job);
}

std::uint64_t ParallelPacker::TaskCountLocked(std::size_t job) const {
  return IsChunkedLocked(job) ? ChunkCount(jobs_[job].size) : 1;
}

std::unique_ptr<FileSource> ParallelPacker::OpenListed(const PackJob& listed, SourceFolder& folder,
                                                       PackResult& result, bool unlooked) const {
  int error = 0;
  const ListedFile seen{listed.size, listed.modified, listed.device, listed.inode};
  auto file = folder.Open(listed.posixPath, error, unlooked ? &seen : nullptr, {listed.folderDevice, listed.folderInode});
  if (!file) {
    result.replaced = IsNoLongerListed(listed, error);
    result.error = error;
    return nullptr;
  }
  if (listed.inode != 0 && (file->Device() != listed.device || file->Inode() != listed.inode)) {
    result.replaced = true;
    return nullptr;
  }
  return file;
}

std::shared_ptr<FileSource> ParallelPacker::SharedFile(const PackJob& listed, SharedSource& shared, PackResult& result,
                                                       SourceFolder& folder) {
  const std::lock_guard<std::mutex> lock(shared.mutex);
  if (!shared.opened) {
    shared.opened = true;
    shared.file = OpenListed(listed, folder, shared.failure);
  }
  if (!shared.file) {
    result.error = shared.failure.error;
    result.replaced = shared.failure.replaced;
  }
  return shared.file;
}

ParallelPacker::SharedSource& ParallelPacker::SharedOf(std::size_t job) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return *shared_[job];
}

std::shared_ptr<const FileSource> ParallelPacker::ChunkedFile(std::size_t job) {
  SharedSource& shared = SharedOf(job);
  const std::lock_guard<std::mutex> lock(shared.mutex);
  return shared.file;
}

void ParallelPacker::Settle(std::size_t job, PackResult& last) {
  std::shared_ptr<FileSource> file;
  {
    SharedSource& shared = SharedOf(job);
    const std::lock_guard<std::mutex> lock(shared.mutex);
    file = std::move(shared.file);
  }
  // Every chunk was read by now: the file must be as it was opened, and as large as listed.
  if (file && (!file->Refresh() || file->Size() != Job(job).size)) last.fileChanged = true;
}

PackResult ParallelPacker::Run(const Task& task, const PackJob& job, SharedSource* shared,
                               std::vector<std::uint8_t> spare, SourceFolder& folder) {
  PackResult result;
  if (shared != nullptr) {
    const std::shared_ptr<FileSource> file = SharedFile(job, *shared, result, folder);
    if (!file) return result;
    if (task.chunk == 0) {
      result.unixMode = file->UnixMode();
      result.modified = file->Modified();
    }
    PackResult chunk = PackFileChunk(*file, job.size, task.chunk, level_, std::move(spare));
    if (ChunkReadHook()) ChunkReadHook()(job.posixPath, task.chunk);
    chunk.unixMode = result.unixMode;
    chunk.modified = result.modified;
    return chunk;
  }
  // A file whose whole listing is known is first read as listed, and looked at once after.
  const bool unlooked = job.inode != 0;
  std::unique_ptr<FileSource> file = OpenListed(job, folder, result, unlooked);
  if (!file) return result;
  for (int reads = 1;; ++reads) {
    if (file->Size() > kChunkedFrom) {
      result.unixMode = file->UnixMode();
      result.modified = file->Modified();
      result.grown = std::move(file);
      return result;
    }
    const auto size = static_cast<std::size_t>(file->Size());
    const ScratchBuffer data(ScratchBuffer::kInput, size);
    const bool whole = file->ReadAt(0, data.data(), size);
    if (ChunkReadHook()) ChunkReadHook()(job.posixPath, 0);
    // One look at the descriptor after the read tells whether the file was written meanwhile (or,
    // first read as listed, since it was listed).
    bool unchanged = true;
    if (unlooked && reads == 1) {
      int error = 0;
      switch (file->CheckListed(error)) {
        case FileSource::Check::kRefused:
          result.replaced = IsNoLongerListed(job, error);
          result.error = error;
          return result;
        case FileSource::Check::kOtherFile:
          result.replaced = true;
          return result;
        case FileSource::Check::kChanged:
          unchanged = false;
          break;
        case FileSource::Check::kAsListed:
          break;
      }
    } else {
      unchanged = file->Refresh();
    }
    // Read as listed, a file changed since is read once more as it is now (in chunks by the
    // writer, when it grew too large to be read whole).
    if (!(whole && unchanged) && reads < kMostWholeReads) continue;
    if (!whole) {
      result.error = EIO;
      return result;
    }
    result.unixMode = file->UnixMode();
    result.fileChanged = !unchanged;
    result.modified = file->Modified();
    result.packed.bytes = std::move(spare);
    if (!PackMember(level_, data.data(), size, result.packed)) result.error = ENOMEM;
    return result;
  }
}

bool ParallelPacker::FitsWindow(std::size_t index) const {
  if (index == taken_) return true;  // the writer waits for it: always allowed
  // Tasks beyond the window lie between the writer and the window's own: they do not count in it.
  return index < taken_ + tasksAhead_ + tasksBeyond_ &&
         bytesAhead_ - bytesBeyond_ + tasks_[index].bytes <= kBytesAhead;
}

bool ParallelPacker::FitsBeyondWindow(std::size_t index) const {
  return !writerStarted_ && index < taken_ + tasksAhead_ * (1 + kTaskWindowsBeyondUntilTaken) &&
         bytesBeyond_ + tasks_[index].bytes <= kBytesAhead * kWindowsBeyondUntilTaken;
}

bool ParallelPacker::MayStart(std::size_t index) const {
  return index < tasks_.size() && (FitsWindow(index) || FitsBeyondWindow(index));
}

bool ParallelPacker::MayStartEarly(std::size_t index) const {
  if (!MayStart(index)) return false;
  return index == next_ || index == taken_ || earlyBytes_ + tasks_[index].bytes <= kEarlyBytes;
}

std::size_t ParallelPacker::NextToStart() {
  while (next_ < tasks_.size() && states_[next_] != State::kWaiting) ++next_;
  while (nextLarge_ < large_.size() && states_[large_[nextLarge_]] != State::kWaiting) ++nextLarge_;
  if (nextLarge_ < large_.size() && MayStartEarly(large_[nextLarge_])) return large_[nextLarge_];
  return MayStart(next_) ? next_ : tasks_.size();
}

void ParallelPacker::Work() {
  SourceFolder folder;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    std::size_t index = tasks_.size();
    if (!stopping_ && (index = NextToStart()) == tasks_.size()) {
      ++idleWorkers_;
      windowMoved_.wait(lock, [&] { return stopping_ || (index = NextToStart()) < tasks_.size(); });
      --idleWorkers_;
    }
    if (stopping_) return;
    states_[index] = State::kRunning;
    if (!FitsWindow(index)) {
      beyondWindow_[index] = 1;
      bytesBeyond_ += tasks_[index].bytes;
      ++tasksBeyond_;
    }
    bytesAhead_ += tasks_[index].bytes;
    if (index != next_ && index != taken_) {
      startedEarly_[index] = 1;
      earlyBytes_ += tasks_[index].bytes;
    }
    // A woken worker wakes the next while tasks are left to start: whoever moved the window pays
    // for one wake, not for every idle thread.
    if (idleWorkers_ > 0 && NextToStart() < tasks_.size()) windowMoved_.notify_one();
    std::vector<std::uint8_t> spare = TakeSpare(tasks_[index]);
    const Task& task = tasks_[index];
    const PackJob& job = jobs_[task.job];
    SharedSource* shared = shared_[task.job].get();
    lock.unlock();
    PackResult result = Run(task, job, shared, std::move(spare), folder);
    lock.lock();
    // What the result holds is all it keeps of the window until taken.
    const std::uint64_t held = result.packed.bytes.capacity();
    bytesAhead_ = bytesAhead_ - tasks_[index].held + held;
    if (beyondWindow_[index]) bytesBeyond_ = bytesBeyond_ - tasks_[index].held + held;
    tasks_[index].held = held;
    ResultOf(index) = std::move(result);
    states_[index] = State::kDone;
    // Only the result the writer waits for wakes it: woken by every other one it went back to
    // sleep at once, a system call each on both sides.
    if (index == awaited_) taskDone_.notify_one();
  }
}

PackResult& ParallelPacker::ResultOf(std::size_t task) {
  const std::size_t slot = task - resultsFrom_;
  if (slot >= results_.size()) results_.resize(slot + 1);
  return results_[slot];
}

PackResult ParallelPacker::Take(std::size_t job, std::uint64_t task) {
  bool lastChunk = false;
  PackResult result = TakeTask(job, task, lastChunk);
  if (lastChunk) Settle(job, result);
  return result;
}

PackResult ParallelPacker::TakeTask(std::size_t job, std::uint64_t task, bool& lastChunk) {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::size_t index = firstTask_[job] + static_cast<std::size_t>(task);
  lastChunk = IsChunkedLocked(job) && task + 1 == TaskCountLocked(job);
  writerStarted_ = true;
  taken_ = index;
  if (states_[index] == State::kWaiting) windowMoved_.notify_all();  // it may start now, whatever the window
  awaited_ = index;
  taskDone_.wait(lock, [&] { return states_[index] == State::kDone; });
  awaited_ = SIZE_MAX;
  PackResult result = std::move(ResultOf(index));
  // Tasks are taken in order; slots of any passed over go with the taken one's.
  for (; resultsFrom_ <= index; ++resultsFrom_) results_.pop_front();
  states_[index] = State::kTaken;
  bytesAhead_ -= tasks_[index].held;
  if (startedEarly_[index]) earlyBytes_ -= tasks_[index].bytes;
  taken_ = index + 1;
  ++takenSinceWake_;
  if (beyondWindow_[index]) {
    // Its room was beyond the window: taking it makes none for another task.
    bytesBeyond_ -= tasks_[index].held;
    --tasksBeyond_;
  } else {
    freedSinceWake_ += tasks_[index].held;
  }
  // Only a task that may start now is worth a wake (taking one started beyond the window frees no
  // room); the woken worker wakes the others as it finds tasks for them.
  if (idleWorkers_ > 0 &&
      (takenSinceWake_ >= kWakeAfterTasks || freedSinceWake_ >= kWakeAfterBytes ||
       (taken_ < tasks_.size() && states_[taken_] == State::kWaiting)) &&
      NextToStart() < tasks_.size()) {
    takenSinceWake_ = 0;
    freedSinceWake_ = 0;
    windowMoved_.notify_one();
  }
  return result;
}

void ParallelPacker::GiveBack(std::vector<std::uint8_t> packedBytes) {
  if (packedBytes.capacity() < kSpareFrom) return;  // not kept: no need to take the workers' lock
  const std::lock_guard<std::mutex> lock(mutex_);
  if (spares_.size() == kMostSpares || spareBytes_ + packedBytes.capacity() > kSpareBytes) return;
  spareBytes_ += packedBytes.capacity();
  spares_.push_back(std::move(packedBytes));
}

std::vector<std::uint8_t> ParallelPacker::TakeSpare(const Task& task) {
  const bool chunked = IsChunkedLocked(task.job);
  if (!chunked && task.bytes < kSpareFrom) return {};
  // Room for what the task packs to: a chunk's room, or a whole file's size (stored at worst).
  // A spare more than twice that is left for a task that needs it: the window counts a task's
  // bytes, not the room it holds.
  const std::size_t needed = chunked ? kPackedChunkRoom : static_cast<std::size_t>(task.bytes);
  for (std::size_t i = spares_.size(); i-- > 0;) {
    const std::size_t room = spares_[i].capacity();
    if (room < needed || room / 2 > needed) continue;
    std::vector<std::uint8_t> spare = std::move(spares_[i]);
    spares_.erase(spares_.begin() + static_cast<std::ptrdiff_t>(i));
    spareBytes_ -= room;
    return spare;
  }
  return {};
}

void ParallelPacker::Drop(std::size_t job, std::uint64_t task) {
  for (std::uint64_t count = TaskCount(job); task < count; ++task) Take(job, task);
}

PackResult PackFileChunk(const FileSource& file, std::uint64_t size, std::uint64_t chunk, int level,
                         std::vector<std::uint8_t> room) {
  PackResult result;
  result.packed.method = level > 0 ? format::kMethodDeflated : format::kMethodStored;
  PackedChunk packed;
  packed.bytes = std::move(room);
  const bool read = PackChunk(file, size, chunk, level, packed);
  if (!read) {
    const std::uint64_t chunkEnd = std::min<std::uint64_t>((chunk + 1) * kDeflateChunkSize, size);
    result.beyondEnd = file.CurrentSize() < chunkEnd;
    if (!result.beyondEnd) result.error = EIO;
    return result;
  }
  result.packed.crc = packed.crc;
  result.packed.uncompressedSize = packed.size;
  result.packed.bytes = std::move(packed.bytes);
  return result;
}

}  // namespace zipengine
