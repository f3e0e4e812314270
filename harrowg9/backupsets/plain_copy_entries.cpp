/*
 * Turns a list of stored names into archive entries by looking up each copied file and packing its
 * size, time and attributes into one block. The names are taken in order, while a count of disc
 * changes tracks which disc is in the drive. The listing is altered only after the last name was
 * found, so a cancelled or incomplete scan leaves its entries as they were.
 */
#include "harrowg9/backupsets/plain_copy_entries.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "common/drives.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "platform/base/find.h"
#include "platform/base/times.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"
#include "records/archive_entry.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kInsertDiscText = 610;

std::optional<platform::WIN32_FIND_DATA> FindCopy(const std::string& path) {
  platform::WIN32_FIND_DATA data;
  const platform::FindHandle search = FindFirstFileLongPath(path, &data);
  if (search == platform::INVALID_FIND_HANDLE) return std::nullopt;
  platform::FindClose(search);
  return data;
}

// The text holds local time, with month and hour padded by a space: 7 March 2024, 09:05:00 becomes
// " 3/07/2024  9:05:00".
std::string EntryTimeText(const platform::FILETIME& written) {
  platform::FILETIME local{};
  platform::SYSTEMTIME time{};
  platform::FileTimeToLocalFileTime(&written, &local);
  platform::FileTimeToSystemTime(&local, &time);
  return FormatText("%2u/%02u/%02u %2u:%02u:%02u", time.wMonth, time.wDay, time.wYear, time.wHour, time.wMinute,
                    time.wSecond);
}

bool OnMedia(const std::string& folder, const TaskScriptInfo& summary) {
  if (IsCdDrivePath(folder) || IsRemovableDrivePath(folder)) return true;
  return summary.discTarget != 0 || summary.removableTarget != 0;
}

ArchiveEntry MakeEntry(const std::string& name, const platform::WIN32_FIND_DATA& found, int disc, std::uint32_t index) {
  ArchiveEntry entry;
  entry.engineWord = index;
  const bool folder = (found.dwFileAttributes & kEntryFolderAttribute) != 0;
  // The size comes in two 32-bit halves, so high 1 and low 0 mean 4 GiB; without the widening cast
  // the shift would lose the high half. Folders count as 0.
  const std::uint64_t size = folder ? 0 : (std::uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  entry.uncompressedSize = entry.compressedSize = size;
  entry.attributes = found.dwFileAttributes & 0xFF;
  entry.crc = 0;
  entry.method = kEntryMethodForeign;
  entry.volume = static_cast<std::uint16_t>(disc);
  SetEntryTimeText(entry, EntryTimeText(found.ftLastWriteTime).c_str());
  const bool marked = !name.empty() && name.back() == '\\';
  // A folder's name must end in "\", and the length below is the position of the last one: folder
  // "docs" is stored as "docs\" with length 4, file "a\b.txt" has length 1, and a file with no
  // separator has 0.
  const std::string stored = folder && !marked ? name + "\\" : name;
  SetEntryName(entry, stored.c_str());
  const std::size_t separator = stored.find_last_of('\\');
  entry.folderPartLength = separator == std::string::npos ? 0 : static_cast<std::uint16_t>(separator);
  return entry;
}

}  // namespace

PlainCopyScan BuildPlainCopyEntries(platform::HWND owner, const TaskScriptInfo& summary, const std::string& folder,
                                    const std::vector<std::string>& names, const ZifRunCounters& discs,
                                    ArchiveListing& listing) {
  // Keeps the block's byte size within a signed 32-bit number; the entry count stored at the end
  // then fits as well.
  if (names.size() > std::numeric_limits<std::int32_t>::max() / kArchiveEntrySize) return PlainCopyScan::kTooMany;
  auto block = std::make_unique<ListingBlock>(names.size() * kArchiveEntrySize);
  std::int32_t folders = 0;
  std::int64_t total = 0;
  int discChanges = 0;
  const bool onMedia = OnMedia(folder, summary);
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string path = JoinPath(folder, names[i]);
    // The file search fails on a path with a trailing backslash, which folder names may carry.
    if (path.size() > 1 && path.back() == '\\') path.pop_back();
    std::optional<platform::WIN32_FIND_DATA> found = FindCopy(path);
    const bool askedForDisc = !found;
    while (!found) {
      // The next disc would lie beyond the run's last one: the copy is not on any of them.
      const int next = discs.first + discChanges + 1;
      // The change count stays put inside this loop, so an OK with the wrong disc asks for the
      // same one again. With discs 1 to 3 and no change so far, disc 2 is asked for; after two
      // changes the next would be 4, and the scan ends.
      if (next > discs.last || !onMedia) return PlainCopyScan::kIncomplete;
      const std::string label = FormatText("%s %03u", summary.volumeLabel.c_str(), static_cast<unsigned>(next));
      const std::string text = FormatResourceString(kInsertDiscText, static_cast<unsigned>(next), label.c_str());
      if (platform::MessageBox(owner, text, LoadResString(kApplicationTitle),
                               platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION) != platform::IDOK)
        return PlainCopyScan::kCancelled;
      found = FindCopy(path);
      if (found) break;
    }
    // Counted once per name however often the user was asked, and before the entry is made, so
    // that this entry already carries the new disc's number.
    if (askedForDisc) ++discChanges;
    const ArchiveEntry entry = MakeEntry(names[i], *found, discs.first + discChanges, static_cast<std::uint32_t>(i));
    SerializeArchiveEntry(entry, std::span<std::uint8_t, kArchiveEntrySize>(block->data() + i * kArchiveEntrySize,
                                                                            kArchiveEntrySize));
    total += static_cast<std::int64_t>(entry.uncompressedSize);
    if ((found->dwFileAttributes & kEntryFolderAttribute) != 0) ++folders;
  }
  // The listing owns its block through a raw pointer: the old one is deleted here, and release()
  // hands over the new one.
  delete listing.entryBlock;
  listing.entryBlock = block.release();
  listing.compactEntries.reset();
  listing.entryCount = static_cast<std::int32_t>(names.size());
  listing.folderCount = folders;
  listing.totalCompressedSize = listing.totalUncompressedSize = total;
  listing.entriesPresent = 1;
  listing.plainCopy = 1;
  return PlainCopyScan::kBuilt;
}

}  // namespace harrowg9
