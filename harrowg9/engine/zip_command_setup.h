#pragma once
// The one ZIP engine call of a backup of format 0 or 1: the command record filled from the job,
// the scanned files as its items, and the context of the naming callbacks.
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

// The command's texts: they live as long as the engine call.
struct CommandTexts {
  std::string comment;
  std::string workFolder;
  std::string password;
};

// The fields of the temporary folder, the comment and the code, from the job.
void FillCommandTexts(CTaskJob& job, zipengine::ZipCommand& command, CommandTexts& texts);

// The job builds its archive in the run's working folder first.
bool BuildsInWorkingFolder(const CTaskJob& job);

// The run's progress says the engine's call is being prepared.
void ShowPreparingZip(BackupRunContext& runContext);

// Fills the command from the job, its items pointing to the job's list of the scan's files (or
// their shadow-copy names), which stays as it is until the engine returns; the caller has set
// the fields of the temporary folder, the comment and the code. Returns the naming callbacks'
// context, which the command points to and the caller keeps until the engine's result is
// handled. With
// `scannedItems`, it is filled with what the scan learnt of each item and handed to the engine
// with the list (not for shadow-copy names, which the scan never saw).
std::unique_ptr<ItemNamingContext> SetUpZipCommand(CTaskJob& job, BackupRunContext& runContext,
                                                   zipengine::ZipCommand& command,
                                                   zipengine::ScannedItemList* scannedItems = nullptr);

// The same for a run that stores while it scans: the items come on `feed`, their data from the
// packer the scan feeds (both kept by the caller until the engine returns). The scan's names
// travel with its items, and the run's progress is the scan's until the feed is closed: the
// naming callbacks look at no name map and step no progress.
std::unique_ptr<ItemNamingContext> SetUpFedZipCommand(CTaskJob& job, BackupRunContext& runContext,
                                                      zipengine::ZipCommand& command, zipengine::ItemFeed& feed,
                                                      zipengine::ParallelPacker& packer);

}  // namespace harrowg9
