// Feeds arbitrary bytes to the reader of a member's extra fields (NTFS times, extended
// timestamps, Unicode names, AES values), as a central header's DOS date and extra block, and
// checks that the time fields we write read back as the time they were made from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "records/archive_entry.h"
#include "zipengine/central_directory.h"
#include "zipengine/dos_time.h"
#include "zipengine/entry_info.h"
#include "zipengine/member_headers.h"

namespace {

// The fields one after the other, as the directory reader walks them; a cut-off last one is
// left out.
void ReadFields(const std::uint8_t* extra, std::size_t length, zipengine::ZipMember& member) {
  for (std::size_t at = 0; at + 4 <= length;) {
    const std::size_t size = extra[at + 2] | (extra[at + 3] << 8);
    if (at + 4 + size > length) break;
    zipengine::KeepExtraField(extra + at, member);
    at += 4 + size;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  zipengine::ZipMember member;
  member.storedName = "fuzz.txt";
  member.dosDate = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
  std::int64_t time = 0;
  std::memcpy(&time, data + 2, sizeof time);
  const std::uint32_t nanoseconds = static_cast<std::uint32_t>(data[10] | (data[11] << 8)) * 15259u;
  ReadFields(data + 12, size - 12, member);
  ArchiveEntry entry;
  zipengine::FillArchiveEntry(member, 0, entry);

  // Any time from 1601 on survives our own fields, whatever DOS date stands beside them.
  constexpr std::int64_t kFirst = -11644473600;
  constexpr std::int64_t kLast = 900000000000;  // far beyond any file system's times
  if (time < kFirst || time > kLast) return 0;
  zipengine::ZipMember written;
  zipengine::UnixToDosTime(time, written.dosDate, written.dosTime);
  const std::string fields = zipengine::TimeExtraFields(time, nanoseconds);
  ReadFields(reinterpret_cast<const std::uint8_t*>(fields.data()), fields.size(), written);
  if (written.ModifiedTime() != time || written.modifiedNanoseconds != nanoseconds / 100 * 100) std::abort();
  return 0;
}
