#pragma once
// Which entries of a catalog lie inside a folder of the archive. Folder entries are told by
// their attribute or a trailing "\" alone: a folder of the same name on this machine says
// nothing about the archive.
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "records/archive_listing.h"

namespace harrowg9 {

// The names ('\' separated) of the file entries whose name has a folder part, in entry order;
// at most `limit` of them. None when the entries are not in memory.
std::vector<std::string> FilesInFolders(const ArchiveListing& listing,
                                        std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace harrowg9
