#pragma once
// The one ZIP engine call of a backup of format 0 or 1: the command record filled from the job,
// the item list of the scanned files, and the context of the naming callbacks.
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/engine/item_naming.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {

class CTaskJob;
struct BackupRunContext;

// The marker file in the run's working folder whose list collects the stored names.
inline constexpr char kMarkerFileName[] = "zzzzzzzzzz.zzz";

// Fills `itemList` (every file of the scan, or its shadow-copy name, in double quotes, one blank
// apart; names of any length) and the command from the job; the caller has set the fields of
// the temporary folder, the comment and the code. Returns the naming callbacks' context, which
// the command points to and the caller keeps until the engine's result is handled. With
// `scannedItems`, it is filled with what the scan learnt of each item and handed to the engine
// with the list (not for shadow-copy names, which the scan never saw).
std::unique_ptr<ItemNamingContext> SetUpZipCommand(CTaskJob& job, std::string& itemList, BackupRunContext& runContext,
                                                   zipengine::ZipCommand& command,
                                                   std::vector<zipengine::ScannedItem>* scannedItems = nullptr);

}  // namespace harrowg9
