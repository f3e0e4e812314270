#pragma once
// Uuencoded text files (".uue"): every block from a "begin" line to its "end" line is one
// member, named on its "begin" line. Contract: foreign_reader.h; the listing dispatch fills
// the sizes and dates of the entries from the archive file itself.
#include <span>
#include <string>
#include <string_view>

#include "records/archive_entry.h"

namespace harrowg9 {

// True for names of at least 4 characters ending in ".uue" (any case).
bool IsUueFileName(std::string_view name);

// Number of complete blocks ("begin " ... "end"); 0 when the file cannot be opened.
int CountUueEntries(const std::string& archivePath);

// Begins one entry per complete block (up to entries.size()) and names it after its "begin"
// line (the name ends at the first blank). Returns the number of blocks listed.
int ListUueEntries(const std::string& archivePath, std::span<ArchiveEntry> entries);

// Decodes the block at `position` into the target folder under its file name (folders of the
// stored name are not kept). 1 when written (extractedPath = the path written), 0 otherwise
// with nothing left behind. A call for a later position goes on from the block the previous
// call reached (shared/archive_cursor.h).
int ExtractUueEntry(const std::string& archivePath, const std::string& targetFolder, int position,
                    std::string& extractedPath);

}  // namespace harrowg9
