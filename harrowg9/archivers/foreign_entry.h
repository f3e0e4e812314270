#pragma once
// Filling the common entry record the same way in every foreign reader.
#include <cstdint>
#include <string>
#include <string_view>

#include "harrowg9/tasks/archive_entry.h"

namespace harrowg9 {

// Folder-part word of an entry that names a folder.
constexpr std::uint16_t kEntryFolderPartIsFolder = 0xFFFF;

// Clears every field (blocks are not handed over clean) and sets the foreign method 99.
void BeginForeignEntry(ArchiveEntry& entry);

// Stores the member name with every '/' turned into '\' and sets the folder-part word: the
// position of the last '\', 0 without one, kEntryFolderPartIsFolder for a folder entry.
void SetForeignEntryName(ArchiveEntry& entry, std::string_view name, bool isFolder = false);

// The entry time text "%2u/%02u/%02u %2u:%02u:%02u" (month, day, four-digit year, hour,
// minute, second), from calendar fields or from seconds since 1970 shown as local time.
std::string FormatEntryTimeText(unsigned year, unsigned month, unsigned day, unsigned hour,
                                unsigned minute, unsigned second);
std::string FormatEntryTimeText(std::int64_t unixTime);

}  // namespace harrowg9
