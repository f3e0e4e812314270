#pragma once
// Filling the common entry record the same way in every foreign reader.
#include <cstdint>
#include <string>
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

// An entry that shows the archive file itself (for members that carry no size or date of their
// own): index 0, method 99, CRC 0, the file's attribute byte, its size as both sizes and its
// last-write time. The name is left as it was. False (last error set) when the file is missing.
bool FillEntryFromFile(const std::string& filePath, ArchiveEntry& entry);

}  // namespace harrowg9
