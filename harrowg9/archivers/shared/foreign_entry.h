#pragma once
// Filling the common entry record the same way in every foreign reader.
#include <cstdint>
#include <string_view>

#include "records/archive_entry.h"
#include "records/entry_time_text.h"

namespace harrowg9 {

// Folder-part word of an entry that names a folder.
constexpr std::uint16_t kEntryFolderPartIsFolder = 0xFFFF;

// Clears every field (blocks are not handed over clean) and sets the foreign method 99.
void BeginForeignEntry(ArchiveEntry& entry);

// Stores the member name with every '/' turned into '\' and sets the folder-part word: the
// position of the last '\', 0 without one, kEntryFolderPartIsFolder for a folder entry.
void SetForeignEntryName(ArchiveEntry& entry, std::string_view name, bool isFolder = false);

}  // namespace harrowg9
