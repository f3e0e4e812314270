#pragma once
// The records around one member's data: its local header, the patch that puts the CRC and the
// sizes into that header once the data is written, and its central header.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/large_pages.h"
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
// are patched in later), built into `local`, whose bytes keep their room from member to member.
void BuildLocalHeader(const ZipMember& member, LocalHeader& local);

// One write that puts part of a member's CRC and sizes into its local header: `size` bytes at
// `offset` from the header's start.
struct SizePatch {
  std::size_t offset = 0;
  std::size_t size = 0;
  char bytes[16] = {};
};

// The writes (one, or two with ZIP64 sizes) that put the member's CRC and sizes into its local
// header; made for every member, so they hold their bytes themselves.
struct SizePatches {
  SizePatches(const ZipMember& member, const LocalHeader& header);
  const SizePatch* begin() const { return patches_; }
  const SizePatch* end() const { return patches_ + count_; }

 private:
  SizePatch patches_[2];
  std::size_t count_ = 0;
};

// Central headers laid end to end as a directory is built, on huge pages once large: a run of
// many small files otherwise faulted them in a 4 KiB page at a time.
using CentralHeaderBytes = std::vector<char, platform::LargeBlockAllocator<char>>;

// Appends the central header of `member`, whose local header lies at `offset` of volume `disk`,
// to the directory being built, written in place: no header of its own is made and copied for
// each member.
void AppendCentralHeader(CentralHeaderBytes& directory, const ZipMember& member, std::uint32_t disk,
                         std::uint64_t offset);

// The extra fields that carry a member's modification time: the extended timestamp field when
// the time fits its unsigned 32 bits (1970 to 2106), and always the NTFS field, whose three
// 100-ns times (modification, access, creation; all three the modification time here) hold any
// time from 1601 on.
std::string TimeExtraFields(std::int64_t modifiedTime, std::uint32_t nanoseconds);
// The same appended to `extra`.
void AppendTimeExtraFields(std::string& extra, std::int64_t modifiedTime, std::uint32_t nanoseconds);

}  // namespace zipengine
