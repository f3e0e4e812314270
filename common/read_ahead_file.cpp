#include "common/read_ahead_file.h"

#include <system_error>

#include "platform/base/last_error.h"

ReadAheadFile::ReadAheadFile(platform::FileHandle file, std::size_t pieceSize, std::size_t piecesAhead)
    : file_(file),
      pieceSize_(pieceSize),
      // The pieces are read into and digested over and over: on huge pages they take a few
      // address translations instead of one per 4 KiB.
      pieces_(platform::AllocateLargePageBuffer(pieceSize * (piecesAhead + 1))),
      slots_(piecesAhead + 1) {
  for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i].bytes = pieces_.get() + i * pieceSize_;
  try {
    reader_ = std::thread(&ReadAheadFile::ReadAhead, this);
  } catch (const std::system_error&) {
    // Out of threads: the pieces are read on the caller's thread, one at a time.
  }
}

ReadAheadFile::~ReadAheadFile() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (reader_.joinable()) reader_.join();
}

bool ReadAheadFile::ReadInto(Slot& slot) {
  platform::DWORD got = 0;
  slot.failed = !platform::ReadFile(file_, slot.bytes, static_cast<platform::DWORD>(pieceSize_), &got);
  slot.error = slot.failed ? platform::GetLastError() : platform::ERROR_SUCCESS;
  slot.size = slot.failed ? 0 : got;
  return !slot.failed && got != 0;
}

void ReadAheadFile::ReadAhead() {
  // The caller's current piece is never written over: one slot always stays with it.
  const std::uint64_t ahead = slots_.size() - 1;
  for (;;) {
    std::uint64_t index = 0;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || filled_ < taken_ + ahead; });
      if (stopping_) return;
      index = filled_;
    }
    const bool more = ReadInto(slots_[index % slots_.size()]);
    {
      std::lock_guard lock(mutex_);
      ++filled_;
    }
    changed_.notify_all();
    if (!more) return;
  }
}

bool ReadAheadFile::Next(std::span<const std::uint8_t>& piece) {
  piece = {};
  const Slot* slot = nullptr;
  if (finished_) {
    slot = &slots_[(taken_ - 1) % slots_.size()];
    if (slot->failed) platform::SetLastError(slot->error);
    return !slot->failed;
  }
  if (reader_.joinable()) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return filled_ > taken_; });
      slot = &slots_[taken_ % slots_.size()];
      ++taken_;
    }
    changed_.notify_all();
  } else {
    Slot& own = slots_[taken_ % slots_.size()];
    ReadInto(own);
    slot = &own;
    ++taken_;
  }
  if (slot->failed || slot->size == 0) finished_ = true;
  if (slot->failed) {
    platform::SetLastError(slot->error);
    return false;
  }
  piece = {slot->bytes, slot->size};
  return true;
}
