#include "zipengine/entry_info.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "records/entry_time_text.h"

namespace zipengine {
namespace {

std::int64_t TimeStamp(const ZipMember& member) {
  return member.timeSource == TimeSource::kDos ? (std::int64_t{member.dosDate} << 16) | member.dosTime
                                               : member.modifiedTime;
}

// The field holds the name, cut to fit, with '\\' for '/', then a NUL, and zeros to its end unless
// the tail is left: most of its 2,080 bytes lie after the name, and zeroing them costs more than
// copying the name.
void SetBackslashName(ArchiveEntry& entry, std::string_view name, EntryNameTail tail) {
  const std::size_t limit = std::min(name.size(), entry.name.size() - 1);
  const char* from = name.data();
  char* to = entry.name.data();
  std::size_t length = 0;
  std::size_t lastSeparator = std::string_view::npos;
  for (; length < limit && from[length] != '\0'; ++length) {
    const char c = from[length] == '/' ? '\\' : from[length];
    if (c == '\\') lastSeparator = length;
    to[length] = c;
  }
  std::memset(to + length, 0, tail == EntryNameTail::kZeros ? entry.name.size() - length : 1);
  entry.folderPartLength = lastSeparator == std::string_view::npos ? 0 : static_cast<std::uint16_t>(lastSeparator);
}

}  // namespace

void FillArchiveEntry(const ZipMember& member, std::size_t index, ArchiveEntry& entry) {
  EntryTimeMemo memo;
  FillArchiveEntry(member, index, entry, memo);
}

void FillArchiveEntry(const ZipMember& member, std::size_t index, ArchiveEntry& entry, EntryTimeMemo& memo,
                      EntryNameTail nameTail) {
  // Every field is written once: listings fill one entry per member, and clearing the whole
  // record first cost as much again.
  entry.engineWord = static_cast<std::uint32_t>(index);
  entry.builderWord = 0;
  entry.volume = 0;
  entry.uncompressedSize = member.uncompressedSize;
  entry.compressedSize = member.compressedSize;
  entry.attributes = member.DosAttributes();
  if (member.IsFolder()) entry.attributes |= kEntryFolderAttribute;
  if (member.IsEncrypted()) entry.attributes |= kEntryEncrypted;
  entry.crc = member.crc;
  entry.method = member.method;
  SetBackslashName(entry, member.Name(), nameTail);
  const std::int64_t stamp = TimeStamp(member);
  if (!memo.filled || memo.source != member.timeSource || memo.stamp != stamp) {
    SetEntryTimeText(entry, FormatEntryTimeText(member.ModifiedTime()).c_str());
    memo = {true, member.timeSource, stamp, entry.timeText};
    return;
  }
  entry.timeText = memo.text;
}

}  // namespace zipengine
