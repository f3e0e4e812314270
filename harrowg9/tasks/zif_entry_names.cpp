#include "harrowg9/tasks/zif_entry_names.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "platform/base/path_map.h"
#include "records/little_endian.h"

namespace harrowg9 {
namespace {

namespace off = archive_entry_offsets;

using Conversion = std::string (*)(std::string_view);

// Only a name holding a private-use stand-in changes on its way into a catalog.
bool HoldsStandIn(std::string_view name) { return name.find('\xEF') != std::string_view::npos; }

std::string_view NameIn(const char* field) { return {field, strnlen(field, kArchiveEntryNameSize - 1)}; }

// The name in `field` converted in place. Stand-ins change length, so the folder part is
// converted on its own to give its new length; it ends at a '\', never within a character.
void ConvertNameField(char* field, std::uint16_t& folderPartLength, Conversion convert) {
  const std::string_view name = NameIn(field);
  std::string converted;
  std::size_t folderPart = folderPartLength;
  if (folderPart <= name.size()) {
    converted = convert(name.substr(0, folderPart));
    folderPart = converted.size();
    converted += convert(name.substr(folderPartLength));
  } else {
    converted = convert(name);
  }
  const std::size_t length = std::min(converted.size(), kArchiveEntryNameSize - 1);
  const std::size_t oldLength = name.size();
  std::memcpy(field, converted.data(), length);
  if (oldLength > length) std::memset(field + length, 0, oldLength - length);
  field[length] = 0;
  if (folderPartLength <= oldLength) folderPartLength = static_cast<std::uint16_t>(std::min(folderPart, length));
}

void ConvertRecordName(std::uint8_t* record, Conversion convert) {
  auto folderPartLength = GetLittleEndian<std::uint16_t>(record + off::kFolderPartLength);
  ConvertNameField(reinterpret_cast<char*>(record + off::kName), folderPartLength, convert);
  PutLittleEndian(record + off::kFolderPartLength, folderPartLength);
}

std::string_view RecordName(const std::uint8_t* record) {
  return NameIn(reinterpret_cast<const char*>(record + off::kName));
}

std::size_t RecordsIn(const ListingBlock& entries, std::size_t count) {
  return std::min(count, entries.size() / kArchiveEntrySize);
}

}  // namespace

void StoreEntryNameForCatalog(std::span<std::uint8_t, kArchiveEntrySize> record) {
  if (HoldsStandIn(RecordName(record.data()))) ConvertRecordName(record.data(), platform::ToArchiveName);
}

void TakeEntryNamesFromCatalog(ListingBlock& entries, std::size_t count) {
  count = RecordsIn(entries, count);
  for (std::size_t index = 0; index < count; ++index) {
    std::uint8_t* record = entries.data() + index * kArchiveEntrySize;
    if (platform::ArchiveNameNeedsStandIns(RecordName(record))) ConvertRecordName(record, platform::FromArchiveName);
  }
}

std::unique_ptr<ListingBlock> EntryBlockForCatalog(const ListingBlock& entries, std::size_t count) {
  count = RecordsIn(entries, count);
  const auto recordAt = [&](std::size_t index) { return entries.data() + index * kArchiveEntrySize; };
  std::size_t first = 0;
  while (first < count && !HoldsStandIn(RecordName(recordAt(first)))) ++first;
  if (first == count) return nullptr;
  std::unique_ptr<ListingBlock> named;
  try {
    named = std::make_unique<ListingBlock>(entries.begin(), entries.begin() + count * kArchiveEntrySize);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (std::size_t index = first; index < count; ++index)
    StoreEntryNameForCatalog(std::span<std::uint8_t, kArchiveEntrySize>(named->data() + index * kArchiveEntrySize,
                                                                        kArchiveEntrySize));
  return named;
}

std::unique_ptr<CompactEntryList> CompactEntriesForCatalog(const CompactEntryList& entries) {
  std::size_t first = 0;
  while (first < entries.Count() && !HoldsStandIn(entries.Name(first))) ++first;
  if (first == entries.Count()) return nullptr;
  try {
    auto named = std::make_unique<CompactEntryList>();
    named->Reserve(entries.Count());
    for (std::size_t index = 0; index < entries.Count(); ++index) {
      // A fresh record each time: one read before would leave its longer name's tail to Add.
      ArchiveEntry entry;
      entries.ReadInto(index, entry);
      if (HoldsStandIn(NameIn(entry.name.data())))
        ConvertNameField(entry.name.data(), entry.folderPartLength, platform::ToArchiveName);
      named->Add(entry);
    }
    return named;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace harrowg9
