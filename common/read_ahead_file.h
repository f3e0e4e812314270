#pragma once
// An open file read to its end in pieces of one size, with a helper thread reading the next
// pieces while the caller works on the current one: the copy out of the page cache then runs
// beside the caller's work instead of adding to it. The pieces are what a plain loop of
// platform::ReadFile calls would give: full pieces, then the short tail, until a read gets
// nothing or fails.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/large_pages.h"

class ReadAheadFile {
 public:
  // Reads from the file's current position. The handle stays the caller's, and must stay open
  // while this object lives. `piecesAhead` pieces may wait ready beside the one being worked on.
  ReadAheadFile(platform::FileHandle file, std::size_t pieceSize, std::size_t piecesAhead);
  // Stops the helper once its current read returns.
  ~ReadAheadFile();
  ReadAheadFile(const ReadAheadFile&) = delete;
  ReadAheadFile& operator=(const ReadAheadFile&) = delete;

  // The next piece, valid until the next call; empty at the end of the file. False when a read
  // failed, with that read's last error set on the calling thread.
  bool Next(std::span<const std::uint8_t>& piece);

 private:
  struct Slot {
    std::uint8_t* bytes = nullptr;
    platform::DWORD size = 0;
    platform::DWORD error = 0;  // the failed read's last error
    bool failed = false;
  };

  // Reads one piece into its slot; true while there is more to read.
  bool ReadInto(Slot& slot);
  void ReadAhead();

  const platform::FileHandle file_;
  const std::size_t pieceSize_;
  platform::LargePageBuffer pieces_;
  std::vector<Slot> slots_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t filled_ = 0;  // slots filled so far; slot n is slots_[n % slots_.size()]
  std::uint64_t taken_ = 0;   // slots handed to the caller so far
  bool stopping_ = false;
  bool finished_ = false;  // the caller has been given the end or a failure
  std::thread reader_;     // not running when no thread could be started: Next reads itself
};
