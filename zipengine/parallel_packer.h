#pragma once
// Reads and packs files on worker threads, ahead of the writer, which takes the results in its
// own order. A file is one task, packed whole; a large file is one task per chunk
// (chunk_deflate.h), so that no single file holds the writer up while the other threads wait.
// At most a window of tasks (and of bytes) is ahead of the writer, and a few windows more before
// it begins (below), so memory stays bounded: a task counts its file's size while it runs and the
// packed bytes it holds once done, so that files that pack well let the workers run further ahead
// (through a caller's whole scan) in the same memory.
// Inside the window, large whole files start first: one started at its turn would leave the
// other threads idle at the end while the writer waits for it. What a task produces depends only
// on its file and the level, never on the threads or the order tasks start in.
//
// Each file is opened once, never through a link, and kept only while it is still the file the
// list names; a large file's chunks are all read from that one descriptor (its workers share it),
// so a file saved anew or swapped for a link meanwhile never mixes into the member. A small file
// the list knows whole is read before it is looked at: one look after the read tells that it was
// the regular file listed and unchanged since.
//
// Jobs may also be added while the packer runs (a caller's scan feeds it as it finds files), and
// then the list is closed. The writer may look at the jobs added so far and take their results
// while more are added (the calls below read the list under the packer's lock), as a fed run does
// (item_feed.h); a run given the whole list takes them only once the list is closed, and a while
// after (it sets its run up first). The window may fill long before the writer's first take, so
// until then tasks may also start beyond it, in a few windows more: the threads pack instead of
// waiting for the writer. Those tasks keep their room until the writer takes them, and none starts
// beyond the window once it has begun, so the packer holds at most 1 + kWindowsBeyondUntilTaken
// windows' bytes. Counted in tasks, they may reach further (kTaskWindowsBeyondUntilTaken): a scan
// of many small files is packed whole before the writer needs it, in little memory.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zipengine/member_packer.h"
#include "zipengine/source_folder.h"

namespace zipengine {

// Files larger than this are packed in chunks: no whole file larger is held in memory.
constexpr std::uint64_t kChunkedFrom = 4ull << 20;
// Whole files from this size start as soon as the window reaches them.
constexpr std::uint64_t kStartsEarlyFrom = 1ull << 20;
// The window: small files must not starve the threads while a large one is packed, so it is
// counted in tasks generously and bounded by the bytes it holds.
constexpr std::size_t kTasksAheadPerThread = 512;
// Bounds the run's memory whatever the files' sizes.
constexpr std::uint64_t kBytesAhead = 32ull << 20;
// How many windows more the tasks started before the writer takes its first result may hold,
// in bytes, and in tasks.
constexpr unsigned kWindowsBeyondUntilTaken = 4;
constexpr unsigned kTaskWindowsBeyondUntilTaken = 16;

struct PackJob {
  std::string posixPath;
  std::uint64_t size = 0;  // as listed; a chunked file is packed up to this size
  // The file as listed (0: not known): another file at the path is not stored.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  timespec modified{};  // as listed
  // The folder it was listed in (0: not known): nothing is opened from another folder put on
  // its path since.
  std::uint64_t folderDevice = 0;
  std::uint64_t folderInode = 0;
};

struct PackResult {
  int error = 0;  // errno of a failed open or read, 0 when packed
  // The path names another file than the one listed (a link, a folder, a pipe or device, another
  // file, or one reached through a folder that is not the one listed): nothing of it is stored.
  bool replaced = false;
  // The file changed while it was read. A whole file is read again a few times and packed as
  // read the last time; a chunked file's last task tells that its chunks do not hold the file
  // as listed (it grew, shrank or was written to meanwhile).
  bool fileChanged = false;
  // A chunk that lies beyond the file's end now (a log rotated during the run): it holds nothing.
  bool beyondEnd = false;
  // A whole file's member; for a chunk, its packed bytes, CRC and size (method as the file's).
  PackedMember packed;
  // A whole file found larger than kChunkedFrom when read (it grew since it was listed): not read
  // whole, but handed over open, at the size it had then, for the writer to pack in chunks
  // (PackFileChunk), so that memory stays bounded whatever the files do.
  std::shared_ptr<FileSource> grown;
  std::uint32_t unixMode = 0100644;  // of the file (first task of a job)
  timespec modified{};  // since 1970
};

class ParallelPacker {
 public:
  // `threads` 0 means one per core. The jobs given here are the whole list.
  ParallelPacker(std::vector<PackJob> jobs, int level, unsigned threads);
  // A packer whose jobs are added one by one (Add), until Close.
  ParallelPacker(int level, unsigned threads);
  // Waits only for the tasks running now: those not started are never packed.
  ~ParallelPacker();
  ParallelPacker(const ParallelPacker&) = delete;
  ParallelPacker& operator=(const ParallelPacker&) = delete;

  // Appends the jobs, emptying `jobs`; their tasks may start at once. Not after Close.
  void Add(std::vector<PackJob>& jobs);
  // Ends the list: no job is added after it.
  void Close();
  bool Closed() const;
  // The jobs added so far. A job added stays where it is: its reference lasts as long as the packer.
  std::size_t JobCount() const;
  const PackJob& Job(std::size_t job) const;
  // Appends the jobs added from `first` on to `jobs`, under one lock: a writer that looks at every
  // job while a scan adds them takes the packer's lock once a batch, not once a file.
  void AddedJobs(std::size_t first, std::vector<const PackJob*>& jobs) const;
  int Level() const { return level_; }

  // True when a job of this listed size is packed in chunks; TaskCount gives how many tasks job
  // `job` (added already) has (1 for a whole file).
  static bool IsChunkedSize(std::uint64_t size) { return size > kChunkedFrom; }
  std::uint64_t TaskCount(std::size_t job) const;

  // Waits for task `task` of job `job` and hands its result over. Every task is taken, in order
  // (a task the writer no longer wants is taken and dropped), so that the window moves on.
  PackResult Take(std::size_t job, std::uint64_t task);
  // Takes the remaining tasks of a job from `task` on, dropping them.
  void Drop(std::size_t job, std::uint64_t task);
  // The descriptor the tasks of chunked job `job` read from, once one of them was taken; null
  // when it could not be opened.
  std::shared_ptr<const FileSource> ChunkedFile(std::size_t job);
  // Hands a chunk's or a large whole file's packed bytes back once written: a later chunk or
  // large file is packed into them, so that they do not each allocate and fault in fresh memory
  // (and unmap it again).
  void GiveBack(std::vector<std::uint8_t> packedBytes);

 private:
  enum class State { kWaiting, kRunning, kDone, kTaken };
  struct SharedSource;
  struct Task {
    std::size_t job;
    std::uint64_t chunk;
    std::uint64_t bytes;  // its data's size: what it may hold at most
    std::uint64_t held;   // in the memory window: `bytes` until done, then its packed bytes
  };
  void AddLocked(PackJob job);
  void Work();
  bool FitsWindow(std::size_t index) const;
  bool FitsBeyondWindow(std::size_t index) const;
  bool MayStart(std::size_t index) const;
  bool MayStartEarly(std::size_t index) const;
  // The task a free worker should start next, or tasks_.size() when none may start now.
  std::size_t NextToStart();
  // Packed bytes given back that fit the task, or none; called with mutex_ held.
  std::vector<std::uint8_t> TakeSpare(const Task& task);
  // `shared`: the chunked job's descriptor, null for a whole file.
  PackResult Run(const Task& task, const PackJob& job, SharedSource* shared, std::vector<std::uint8_t> spare,
                 SourceFolder& folder);
  // Also tells whether it was the last task of a chunked job.
  PackResult TakeTask(std::size_t job, std::uint64_t task, bool& lastChunk);
  // Called with mutex_ held.
  bool IsChunkedLocked(std::size_t job) const { return IsChunkedSize(jobs_[job].size); }
  std::uint64_t TaskCountLocked(std::size_t job) const;
  // The slot of a task in the window, made when first needed; called with mutex_ held.
  PackResult& ResultOf(std::size_t task);
  // Opens job `job`'s file as listed; null with the result's error or replaced flag set. With
  // `unlooked`, it is not looked at (FileSource::OpenListedAt).
  std::unique_ptr<FileSource> OpenListed(const PackJob& listed, SourceFolder& folder, PackResult& result,
                                         bool unlooked = false) const;
  // The one descriptor of a chunked job, opened by the first of its tasks to run.
  std::shared_ptr<FileSource> SharedFile(const PackJob& listed, SharedSource& shared, PackResult& result,
                                         SourceFolder& folder);
  // The descriptor slot of chunked job `job`; takes mutex_.
  SharedSource& SharedOf(std::size_t job);
  // After a chunked job's last task was taken: whether its file changed, and its descriptor closed.
  void Settle(std::size_t job, PackResult& last);

  struct SharedSource {
    std::mutex mutex;
    bool opened = false;
    std::shared_ptr<FileSource> file;
    PackResult failure;  // why it could not be opened
  };

  // Grown under mutex_ while the list is open: they are indexed only with mutex_ held (growing a
  // deque moves its index of blocks), and references to their elements, which growing at the end
  // leaves in place, are kept.
  std::deque<PackJob> jobs_;
  std::deque<std::size_t> firstTask_;
  std::deque<Task> tasks_;
  // The results of the tasks from resultsFrom_ (the next to be taken) on, grown as tasks finish:
  // a short run does not make a whole window's slots at its start.
  std::deque<PackResult> results_;
  std::size_t resultsFrom_ = 0;
  std::size_t tasksAhead_ = 0;  // tasks started and not yet taken, at most
  std::deque<std::unique_ptr<SharedSource>> shared_;  // one a chunked job, else null
  std::deque<State> states_;
  std::deque<char> startedEarly_;  // one flag a task: its bytes count in earlyBytes_ until taken
  std::deque<char> beyondWindow_;  // one flag a task: it counts in tasksBeyond_ and bytesBeyond_ until taken
  int level_;
  bool closed_ = false;
  bool writerStarted_ = false;  // it asked for a result: no task starts beyond the window any more
  mutable std::mutex mutex_;
  std::condition_variable windowMoved_;  // workers wait on it for a task they may start
  std::condition_variable taskDone_;     // the writer waits on it for its next result
  std::size_t awaited_ = SIZE_MAX;       // the task whose result the writer waits for
  std::vector<std::size_t> large_;  // the tasks that start early, in order
  std::size_t nextLarge_ = 0;       // in large_: those before were started
  std::size_t next_ = 0;            // tasks before this one were started
  std::size_t taken_ = 0;           // tasks before this one were taken by the writer
  std::uint64_t bytesAhead_ = 0;
  std::uint64_t earlyBytes_ = 0;  // of those, started before their turn
  // Of those, started beyond the window before the writer began; and how many such tasks.
  std::uint64_t bytesBeyond_ = 0;
  std::size_t tasksBeyond_ = 0;
  // Workers waiting for the window, and how far it moved since they were last woken.
  unsigned idleWorkers_ = 0;
  std::size_t takenSinceWake_ = 0;
  std::uint64_t freedSinceWake_ = 0;
  bool stopping_ = false;
  std::vector<std::vector<std::uint8_t>> spares_;  // packed bytes given back, for tasks to come
  std::size_t spareBytes_ = 0;                     // their capacity
  std::vector<std::thread> workers_;
};

// Packs chunk `chunk` of the first `size` bytes of `file` at `level` as a chunked job's task does:
// a chunk beyond the file's end now is told (beyondEnd), another failed read is EIO.
PackResult PackFileChunk(const FileSource& file, std::uint64_t size, std::uint64_t chunk, int level,
                         std::vector<std::uint8_t> room = {});

// Called on the packing thread right after a chunk of a file (a whole file: each read of it) was
// read, before it is packed: tests change the file at that known point. An empty function ends it.
void SetChunkReadHookForTests(std::function<void(const std::string& posixPath, std::uint64_t chunk)> hook);

}  // namespace zipengine
