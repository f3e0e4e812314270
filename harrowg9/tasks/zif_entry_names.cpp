#include "harrowg9/tasks/zif_entry_names.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "platform/base/path_map.h"
#include "records/archive_entry.h"
#include "records/little_endian.h"

namespace harrowg9 {
namespace {

namespace off = archive_entry_offsets;

// Only a name holding a private-use stand-in changes on its way into a catalog.
bool HoldsStandIn(std::string_view name) { return name.find('\xEF') != std::string_view::npos; }

// One way of the conversion. Some entries are named by a whole path with its drive ("C:\x.bkf"
// in system-state catalogs), whose ':' is the drive's own in either form; so that a relative
// name of one letter and a ':' never meets such a drive, its ':' keeps its stand-in in the
// catalog.
struct Direction {
  std::string (*convert)(std::string_view);
  bool (*changes)(std::string_view);
  std::string_view driveColon;  // the ':' of a drive as names in this direction's source hold it
};

const Direction kIntoCatalog{platform::ToArchiveName, HoldsStandIn, "\xEF\x80\xBA"};
const Direction kFromCatalog{platform::FromArchiveName, platform::ArchiveNameNeedsStandIns, ":"};

// The length of the drive ("C:" before a '\' or the end) the name begins with; 0 without one.
std::size_t DrivePart(std::string_view name, std::string_view colon) {
  const std::size_t length = 1 + colon.size();
  const bool letter = !name.empty() && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  if (!letter || name.size() < length || name.substr(1, colon.size()) != colon) return 0;
  return name.size() == length || name[length] == '\\' ? length : 0;
}

std::string_view NameIn(const char* field) { return {field, strnlen(field, kArchiveEntryNameSize - 1)}; }

bool Changes(std::string_view name, const Direction& direction) {
  return direction.changes(name.substr(DrivePart(name, direction.driveColon)));
}

// The name in `field` converted in place. Stand-ins change length, so the folder part is
// converted on its own to give its new length; it ends at a '\', never within a character.
void ConvertNameField(char* field, std::uint16_t& folderPartLength, const Direction& direction) {
  const std::string_view name = NameIn(field);
  const std::size_t drive = DrivePart(name, direction.driveColon);
  std::string converted(name.substr(0, drive));
  std::size_t folderPart = folderPartLength;
  if (folderPart >= drive && folderPart <= name.size()) {
    converted += direction.convert(name.substr(drive, folderPart - drive));
    folderPart = converted.size();
    converted += direction.convert(name.substr(folderPartLength));
  } else {
    converted += direction.convert(name.substr(drive));
  }
  const std::size_t length = std::min(converted.size(), kArchiveEntryNameSize - 1);
  const std::size_t oldLength = name.size();
  std::memcpy(field, converted.data(), length);
  if (oldLength > length) std::memset(field + length, 0, oldLength - length);
  field[length] = 0;
  if (folderPartLength <= oldLength) folderPartLength = static_cast<std::uint16_t>(std::min(folderPart, length));
}

std::string_view RecordName(const std::uint8_t* record) {
  return NameIn(reinterpret_cast<const char*>(record + off::kName));
}

// The stored record's name converted in place where the direction changes it.
void ConvertRecordName(std::uint8_t* record, const Direction& direction) {
  if (!Changes(RecordName(record), direction)) return;
  auto folderPartLength = GetLittleEndian<std::uint16_t>(record + off::kFolderPartLength);
  ConvertNameField(reinterpret_cast<char*>(record + off::kName), folderPartLength, direction);
  PutLittleEndian(record + off::kFolderPartLength, folderPartLength);
}

std::size_t RecordsIn(const ListingBlock& entries, std::size_t count) {
  return std::min(count, entries.size() / kArchiveEntrySize);
}

}  // namespace

void TakeEntryNamesFromCatalog(ListingBlock& entries, std::size_t count) {
  count = RecordsIn(entries, count);
  for (std::size_t index = 0; index < count; ++index) {
    ConvertRecordName(entries.data() + index * kArchiveEntrySize, kFromCatalog);
  }
}

std::unique_ptr<ListingBlock> EntryBlockForCatalog(const ListingBlock& entries, std::size_t count) {
  count = RecordsIn(entries, count);
  const auto recordAt = [&](std::size_t index) { return entries.data() + index * kArchiveEntrySize; };
  std::size_t first = 0;
  while (first < count && !Changes(RecordName(recordAt(first)), kIntoCatalog)) ++first;
  if (first == count) return nullptr;
  std::unique_ptr<ListingBlock> named;
  try {
    named = std::make_unique<ListingBlock>(entries.begin(), entries.begin() + count * kArchiveEntrySize);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (std::size_t index = first; index < count; ++index)
    ConvertRecordName(named->data() + index * kArchiveEntrySize, kIntoCatalog);
  return named;
}

std::unique_ptr<CompactEntryList> CompactEntriesForCatalog(const CompactEntryList& entries) {
  std::size_t first = 0;
  while (first < entries.Count() && !Changes(entries.Name(first), kIntoCatalog)) ++first;
  if (first == entries.Count()) return nullptr;
  try {
    auto named = std::make_unique<CompactEntryList>();
    named->Reserve(entries.Count());
    for (std::size_t index = 0; index < entries.Count(); ++index) {
      // A fresh record each time: one read before would leave its longer name's tail to Add.
      ArchiveEntry entry;
      entries.ReadInto(index, entry);
      if (Changes(NameIn(entry.name.data()), kIntoCatalog))
        ConvertNameField(entry.name.data(), entry.folderPartLength, kIntoCatalog);
      named->Add(entry);
    }
    return named;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace harrowg9
