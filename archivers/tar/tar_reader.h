#pragma once
// Uncompressed tar archives (ustar, GNU and pax forms). Only members that carry data are
// listed; folders, links and empty files are passed over. A member whose header is damaged is
// listed under the name the header shows, and its extraction fails with ERROR_INVALID_DATA.
// Contract: foreign_reader.h.
#include <cstdint>
#include <span>
#include <string>

#include "records/archive_entry.h"

namespace harrowg9 {

// Number of members with data; 0 when the archive cannot be opened.
int CountTarEntries(const std::string& archivePath);

// Fills up to entries.size() entries; returns how many were written.
int ListTarEntries(const std::string& archivePath, std::span<ArchiveEntry> entries);

// Writes the member at `position` (counted as listed) below the target folder under the listed
// name; an empty listed name is first filled with the member's name as listed. 1 when
// written (extractedPath = the path written), 0 otherwise.
int ExtractTarEntry(const std::string& archivePath, std::string& listedName, int position,
                    bool keepFolders, const std::string& targetFolder, std::string& extractedPath);

}  // namespace harrowg9
