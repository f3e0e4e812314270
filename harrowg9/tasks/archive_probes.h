#pragma once
// Questions put to the ZIP engine about one archive: whether it is encrypted, and its repair.
#include <string>

#include "platform/base/win_types.h"
#include "records/archive_listing.h"

namespace harrowg9 {

// 1 when the archive's files are encrypted, 0 when not or not known. With a listing that holds
// entries the answer comes from its first file entry; otherwise the engine tests the archive
// and reads its first file's entry (`fixedDrive`: the archive is read as on a fixed disk).
int IsArchiveEncrypted(const std::string& archivePath, const ArchiveListing* listing, bool fixedDrive);

// Rebuilds a damaged archive: the first repair pass, then the second when the first fails.
// 0 when repaired; else the second pass's result, after string 48286 in a box owned by `owner`.
int RepairZipArchive(const std::string& archivePath, platform::HWND owner);

}  // namespace harrowg9
