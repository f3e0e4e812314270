#pragma once
// Fills the system's entry record from a member (dunzip action 2).
#include <array>
#include <cstddef>
#include <cstdint>

#include "records/archive_entry.h"
#include "zipengine/central_directory.h"

namespace zipengine {

// The time text of the last member filled. Members written together share their stamps, and the
// conversion to local time and its text is the costly part of an entry. Keep one for a single
// walk of one archive: the zone it was read in is the walk's.
struct EntryTimeMemo {
  bool filled = false;
  TimeSource source = TimeSource::kDos;
  std::int64_t stamp = 0;  // the DOS words, or the seconds of the other sources
  std::array<char, kArchiveEntryTimeTextSize> text{};
};

// What the bytes after the NUL of an entry's name hold once it is filled.
enum class EntryNameTail {
  kZeros,      // the record is defined to its last byte and may be stored as it stands
  kUntouched,  // as they were: for callers that read the name only up to its NUL
};

void FillArchiveEntry(const ZipMember& member, std::size_t index, ArchiveEntry& entry);
void FillArchiveEntry(const ZipMember& member, std::size_t index, ArchiveEntry& entry, EntryTimeMemo& memo,
                      EntryNameTail nameTail = EntryNameTail::kZeros);

}  // namespace zipengine
