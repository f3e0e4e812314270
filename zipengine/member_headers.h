#pragma once
// The records around one member's data: its local header, the patch that puts the CRC and the
// sizes into that header once the data is written, and its central header.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zipengine/central_directory.h"

namespace zipengine {

struct LocalHeader {
  std::string bytes;
  bool zip64Sizes = false;   // sizes live in a ZIP64 extra field (all-ones in the header)
  std::size_t zip64At = 0;   // where that field begins in `bytes`
};

// Members from this size on get ZIP64 sizes in their local header, as their final sizes may
// not fit 32 bits.
constexpr std::uint64_t kZip64LocalFrom = 0xFFFF0000ull;

// The local header of `member` (name, flags, method, times and extra fields set; CRC and sizes
// are patched in later).
LocalHeader BuildLocalHeader(const ZipMember& member);

// The writes (offset from the header's start, bytes) that put the member's CRC and sizes into
// its local header.
std::vector<std::pair<std::size_t, std::string>> SizePatches(const ZipMember& member, const LocalHeader& header);

// Appends the central header of `member`, whose local header lies at `offset` of volume `disk`,
// to the directory being built: no header of its own is made and copied for each member.
void AppendCentralHeader(std::string& directory, const ZipMember& member, std::uint32_t disk, std::uint64_t offset);

// The extra fields that carry a member's modification time: the extended timestamp field when
// the time fits its unsigned 32 bits (1970 to 2106), and always the NTFS field, whose three
// 100-ns times (modification, access, creation; all three the modification time here) hold any
// time from 1601 on.
std::string TimeExtraFields(std::int64_t modifiedTime, std::uint32_t nanoseconds);

}  // namespace zipengine
