#pragma once
// The listing of a ZIP archive (also a backup ".hgz"): the engine tests it, then fills one entry
// record per member from its central directory (read once for the whole listing), and on request
// checks every member again in a verify pass.
#include <string>

#include "common/task_log.h"
#include "harrowg9/listing/listing_block.h"
#include "platform/base/win_types.h"
#include "records/archive_listing.h"

namespace harrowg9 {

// 1 with the listing valid (type 0); 0 when the engine fails, after its message unless `silent`.
// `owner` (or 0) is repainted first, owns the messages and, for 2001 entries or more, shows a
// loading title meanwhile. With `verifyResult` each member is checked afterwards: a member
// that fails sets it to 0 and writes "Failed to verify <name>" to `taskLog`; the pass goes on.
// `progressWindow` (or 0) is told the count, each member and its index. `fixedDrive` reads the
// archive as lying on a fixed disk. `headerOnly` counts without reading the entries. `form` says
// whether the entries go to an entry block or, for a listing that is only written as a catalog,
// to the listing's compact entries.
int ListZipArchive(const std::string& archivePath, ArchiveListing& listing, platform::HWND owner, bool silent,
                   int* verifyResult, platform::HWND progressWindow, bool fixedDrive, CLog* taskLog, bool headerOnly,
                   ListedEntryForm form = ListedEntryForm::kEntryBlock);

}  // namespace harrowg9
