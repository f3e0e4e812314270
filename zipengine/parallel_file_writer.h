#pragma once
// Writes extracted files on worker threads while the extraction goes on with the members after
// them; the extraction takes each file's outcome back in the order it handed the files over, so
// that everything the caller sees (progress, failures, questions) stays in member order. A small
// file comes as the archive stores it, read already, or as where the archive stores it, for the
// worker to read, inflate and check, or as the work of reading it whole: the kernel's cost of
// making a file (creating it, writing it, setting its time, linking it in) is most of a small
// member's cost, and several threads share it out. A large file comes as the work of reading it,
// which the worker does piece by piece; it stays unnamed until the extraction commits it in
// member order, after it showed the file's progress. Large and small files are written side by
// side, so that every worker decompresses: what a large file meets (a full disk, a cancel) stops
// the files after it that are not started yet, and those written whole by then stay, as after a
// small file.
//
// Every file goes through the atomic writer as on the extraction's own thread: unnamed (or under
// a temporary name) until whole, then linked in; a file that is not written leaves nothing.
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/base/atomic_file.h"
#include "zipengine/byte_source.h"
#include "zipengine/member_data.h"
#include "zipengine/result_codes.h"

namespace zipengine {

// A write past the process's file-size limit: it stops the call as a full disk does, and the
// caller hears kUnzipDestinationFull for the member with a reason of its own.
inline constexpr int kFileTooLarge = -kUnzipDestinationFull;

// The dunzip code of the atomic writer's last failure on the calling thread: a disk without
// room, or kFileTooLarge, stops the call (StopsAsFullDisk); any other failure is the member's
// alone.
int OutputFailure();
inline bool StopsAsFullDisk(int result) { return result == kUnzipDestinationFull || result == kFileTooLarge; }

// Sets a whole file's time and links it in: over what stands at the name when it `replaces`,
// else only where the name is free; an unnamed file that finds the name taken stays open and
// uncommitted with `nameTaken` set. 0 or the dunzip code of the failure.
int CommitWhole(platform::AtomicFile& out, const timespec& modified, bool replaces, bool& nameTaken);

// Writes a file's content into `out` piece by piece, calling `piece` with the percent written
// so far (below 100) after each piece; stops with kUnzipCancelled once `piece` returns false.
// 0 or the dunzip code of the failure.
using PieceWriter = std::function<int(platform::AtomicFile& out, const std::function<bool(std::uint32_t)>& piece)>;

// A member's checked content: where the member came out whole in one piece, the unpacking
// thread's own buffer, which holds it until that thread unpacks its next member (no copy of
// every small file's bytes); else its pieces joined.
struct UnpackedContent {
  std::span<const std::uint8_t> bytes;
  std::vector<std::uint8_t> joined;
};

// Where a member's local header and data lie in an archive of one volume.
struct ArchiveStretch {
  const ByteSource* source = nullptr;
  std::uint64_t offset = 0;
  std::size_t size = 0;
};

struct WholeFile {
  std::unique_ptr<platform::AtomicFile> out;  // not yet opened
  // The member as the archive stores it, read ahead already; empty when `unpack` reads it from
  // the archive. Its block is let go when the outcome is taken, on the extraction's thread.
  StoredMember stored;
  // Instead of `stored`: the worker reads the member itself, the stretches of the files it takes
  // at once that adjoin in one read, and hands them to `unpack` as `stored`.
  ArchiveStretch toRead;
  // Unless the file is written in pieces, this makes the checked content on the worker, before
  // the file is made, from `stored` (when it is empty, from the archive): 0 or the dunzip code of
  // the failure (then no file is made).
  std::function<int(std::span<const std::uint8_t> stored, UnpackedContent& content)> unpack;
  // Instead of `unpack`: the file is written in pieces by this and left uncommitted, for the
  // extraction to commit (CommitWhole) once it takes the outcome.
  PieceWriter pieces;
  timespec modified{};
  // Something stood at the name when the file was handed over: it is committed over it (flushed
  // first), with `replacedMode` as its permissions.
  bool replaces = false;
  mode_t replacedMode = 0;

  // The outcome: 0 or the dunzip code of the failure.
  int result = 0;
  // A new file found its name taken by the time it was whole: it is still open and uncommitted,
  // for the extraction to apply its overwrite rules to (AtomicFile::CommitIfNew).
  bool nameTaken = false;
};

// One thread hands files over and takes them back; the workers are the writer's own. Files are
// handed to the workers a few at a time and each worker takes a few at once, so that the lock
// they share is taken a few times per batch of small files, not several times for each.
//
// A folder takes one new name at a time (the kernel links files into it one after the other), so
// the workers spread over the folders of the files waiting: each takes the oldest files of a
// folder no other worker writes in, and only when there is none, the oldest files waiting.
class ParallelFileWriter {
 public:
  // `threads` 0 means one per core the process may run on (at most 32).
  explicit ParallelFileWriter(unsigned threads = 0);
  ~ParallelFileWriter();
  ParallelFileWriter(const ParallelFileWriter&) = delete;
  ParallelFileWriter& operator=(const ParallelFileWriter&) = delete;

  // Hands a file over; a worker writes it once it is started (in member order within a folder).
  void Add(WholeFile file);
  // Waits until the oldest file not yet taken is written (or dropped by Stop) and hands it back.
  // A file written in pieces shows its progress meanwhile: each new percent goes to `progress`,
  // on the calling thread, and the last one before the file is handed back.
  WholeFile TakeOldest(const std::function<void(std::uint32_t)>& progress = {});
  // True when the oldest file not yet taken is still being written while fewer than `files`
  // files of fewer than `bytes` bytes wait: the extraction may read on instead of taking it.
  // Takes no lock.
  bool MayGoOn(std::size_t files, std::uint64_t bytes) const;
  // Files not yet started are not written (their result kUnzipCancelled), and neither is any
  // file added later; whole files a worker took are finished, those written in pieces given up
  // after their current piece. A worker stops the files after its own the same way when the
  // disk is full; those before it are still written.
  void Stop();

 private:
  struct Slot {
    WholeFile file;
    std::uint64_t sequence = 0;  // in the order the files were added
    bool started = false;        // claimed by a worker, or dropped
    std::atomic<bool> done{false};
    std::uint32_t percent = 0;  // of a file written in pieces
  };
  // Files added one after the other into one folder, or one file written in pieces.
  struct Run {
    std::string_view folder;  // of its last file, for the files added after it
    std::uint64_t next = 0;  // the sequence of the first file of the run not yet looked at
    std::uint64_t end = 0;
    bool pieces = false;
  };
  // Hands the files added since the last time to the workers.
  void Publish();
  void PublishLocked();
  void Work();
  Slot& At(std::uint64_t sequence) { return *slots_[sequence - frontSequence_]; }
  // The run a worker takes files of next: null when none may start now.
  Run* NextRunLocked();
  // Claims the next files of `run`: a share of the whole files waiting, or its file in pieces.
  void ClaimLocked(Run& run, std::vector<Slot*>& claimed);
  bool FolderBusyLocked(std::string_view folder) const;
  // The claimed files' stretches (ArchiveStretch) into the worker's buffer, `stored` each; empty
  // for a file that has none or whose stretch could not be read.
  void ReadStretches(const std::vector<Slot*>& claimed, std::vector<std::span<const std::uint8_t>>& stored);
  void Write(Slot& slot, std::span<const std::uint8_t> stored);
  int WriteInPieces(Slot& slot);
  // Drops the files from `sequence` on that are not started yet.
  void StopLocked(std::uint64_t sequence);

  const unsigned threads_;
  std::mutex mutex_;
  std::condition_variable workWaiting_;
  std::condition_variable slotDone_;
  // Oldest first: `taken_` (done, out from under the lock), `slots_` (the workers'), `staged_`
  // (added, not yet the workers'). Only the handing thread changes them; workers read `slots_`.
  std::deque<std::unique_ptr<Slot>> taken_;
  std::deque<std::unique_ptr<Slot>> slots_;
  std::vector<std::unique_ptr<Slot>> staged_;
  std::uint64_t nextSequence_ = 0;   // of the next file added
  std::uint64_t frontSequence_ = 0;  // of the first of `slots_`
  std::deque<Run> runs_;             // of `slots_`, oldest first; those all started drop off the front
  std::size_t unclaimed_ = 0;        // files of `slots_` not started
  std::size_t idleWorkers_ = 0;      // waiting for files to take
  std::vector<std::string_view> busyFolders_;  // one entry for each worker writing whole files
  std::uint64_t stopFrom_ = UINT64_MAX;  // files from this sequence on are not started
  std::atomic<std::uint64_t> waitingBytes_{0};
  bool ending_ = false;
  std::vector<std::thread> workers_;  // started as files come
};

}  // namespace zipengine
