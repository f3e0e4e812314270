#pragma once
// Whatever file the user opens or a run verifies becomes one ArchiveListing: a foreign archive
// through its reader (by extension, cabinets also by content), a catalog through the catalog
// reader, anything else through the ZIP engine.
#include <string>

#include "common/task_log.h"
#include "harrowg9/listing/listing_block.h"
#include "platform/base/win_types.h"
#include "records/archive_listing.h"

namespace harrowg9 {

// Before a listing is built: not valid, counts and totals -1 (not counted), no entry block (an
// old one is freed), archive time and size 0.
void InitArchiveListingHeader(ArchiveListing& listing);

// 1 when a listing was built. 0 for a path that is no file, a foreign archive its reader cannot
// read, a catalog that reads as damaged, or a non-empty file that is no ZIP archive (nothing
// shown); an empty file goes to the ZIP builder, which reports the engine's error unless
// `silent`. The listing also gets the file's last-write time and its size (as a double). The
// other arguments are those of ListZipArchive; `headerOnly` also leaves a catalog's entries out,
// and `form` holds only for ZIP archives (the other builders make entry blocks).
int OpenArchiveListing(const std::string& archivePath, ArchiveListing& listing, platform::HWND owner, bool silent,
                       int* verifyResult, platform::HWND progressWindow, bool fixedDrive, CLog* taskLog,
                       bool headerOnly, ListedEntryForm form = ListedEntryForm::kEntryBlock);

}  // namespace harrowg9
