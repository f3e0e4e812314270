/*
 * Makes a catalog for a backup run the user picks, using the backup itself: plain copies are
 * looked up file by file, other formats are opened as an archive. Both ways fill one listing and
 * return an outcome, which the command turns into a message or into silence. The listing is
 * written to the catalog file first and added to the tree only when that worked. A run marked
 * incomplete is handed to the repair command instead.
 */
#include "harrowg9/backupsets/recreate_catalog.h"

#include <optional>
#include <vector>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/backupsets/catalog_command_frame.h"
#include "harrowg9/backupsets/catalog_dialogs.h"
#include "harrowg9/backupsets/media_prompt.h"
#include "harrowg9/backupsets/plain_copy_entries.h"
#include "harrowg9/backupsets/repair_incomplete_catalog.h"
#include "common/text_compare.h"
#include "harrowg9/engine/run_file_helpers.h"
#include "harrowg9/listing/archive_listing_dispatch.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/display_path.h"
#include "platform/base/times.h"
#include "platform/ui/message_box.h"
#include "records/task_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kCreateFailedText = 93;
constexpr platform::UINT kRemoteBackupText = 94;
constexpr platform::UINT kIncompleteBackupText = 92;
constexpr platform::UINT kCreatedText = 116;
constexpr platform::UINT kWriteFailedText = 117;
constexpr platform::UINT kCannotOpenText = 48512;
constexpr platform::UINT kCreateCompletedLine = 48127;
constexpr platform::UINT kStop = platform::MB_OK | platform::MB_ICONSTOP;

using ListingPointer = std::unique_ptr<ArchiveListing, int (*)(ArchiveListing*)>;

// Tells RecreateCatalog what is left to say. kSilent means the user stopped or has already seen a
// message, kFailed that no copies were found, and kListingFailed that the entries could not be
// built or read, which shares its message with a failed catalog write.
enum class Outcome { kDone, kSilent, kFailed, kListingFailed };

// The backup path reachable, asking for the medium; false when the command ends (reported).
bool ReachBackup(const CatalogCommandFrame& frame, std::string& path, int kind) {
  // The last argument makes a removable drive go straight to the choice of drive. The path may
  // come back with another letter, so callers must go on with the changed string.
  switch (WaitForBackupMedia(frame.Owner(), *frame.Summary(), path, kind, true)) {
    case MediaWait::kFound:
      return true;
    case MediaWait::kUnreachable:
      frame.Show(FormatResourceString(kCannotOpenText, platform::ToDisplayPath(path).c_str()), kStop);
      return false;
    case MediaWait::kCancelled:
      return false;
  }
  return false;
}

// Every copy below the folder, named as the catalog stores it: relative to the folder.
std::vector<std::string> CopiedNames(const std::string& folder) {
  std::vector<std::string> found;
  CollectFolderFiles(JoinPath(folder, "*.*"), true, found);
  const std::string prefix = JoinPath(folder, "");
  std::vector<std::string> names;
  for (const std::string& path : found) {
    const std::size_t shared = CommonPrefixLength(path, prefix);
    // Only a path that begins with the whole prefix and goes on after it is kept. With the prefix
    // "D:\Set\", "D:\Set\a\b.txt" shares 7 characters and is stored as "a\b.txt".
    if (shared == prefix.size() && path.size() > shared) names.push_back(path.substr(shared));
  }
  return names;
}

// The folder is taken by value because ReachBackup may change its drive letter; the listing then
// records the place where the backup was really found.
Outcome ScanCopies(const CatalogCommandFrame& frame, const JobRunEntry& run, std::string folder, ArchiveListing& listing) {
  if (!ReachBackup(frame, folder, PATH_FOLDER)) return Outcome::kSilent;
  listing.archivePath = folder;
  // The run entry keeps local time; the catalog keeps it as a file time.
  platform::FILETIME local = platform::U64ToFileTime(run.startTime);
  platform::LocalFileTimeToFileTime(&local, &listing.listingTime);
  const std::vector<std::string> names = CopiedNames(folder);
  // An empty scan is a failure of its own, since the builder would otherwise return a valid
  // listing without entries.
  if (names.empty()) return Outcome::kFailed;
  const ZifRunCounters discs{static_cast<std::int32_t>(run.firstVolume), static_cast<std::int32_t>(run.lastVolume)};
  switch (BuildPlainCopyEntries(frame.Owner(), *frame.Summary(), folder, names, discs, listing)) {
    case PlainCopyScan::kBuilt:
      // The run's disc range goes into the listing only once the entries are built; the same range
      // limited the disc prompts during the scan.
      listing.runCounter1 = discs.first;
      listing.runCounter2 = discs.last;
      return Outcome::kDone;
    case PlainCopyScan::kIncomplete:
      frame.ShowString(kIncompleteBackupText, kStop);
      return Outcome::kSilent;
    case PlainCopyScan::kCancelled:
      return Outcome::kSilent;
    case PlainCopyScan::kTooMany:
      // Leaves the switch for the return below, so too many names end as a listing failure.
      break;
  }
  return Outcome::kListingFailed;
}

// Unlike a plain copy, the backup here is a single file, so the medium is asked for until a file,
// not a folder, is at the path.
Outcome ListArchive(const CatalogCommandFrame& frame, std::string archive, ArchiveListing& listing) {
  if (!ReachBackup(frame, archive, PATH_FILE)) return Outcome::kSilent;
  if (!OpenArchiveListing(archive, listing, frame.Owner(), true, nullptr, 0, true, nullptr, false))
    return Outcome::kListingFailed;
  listing.archivePath = archive;
  return Outcome::kDone;
}

}  // namespace

// Each early return comes before the catalog is written, so a cancelled or failed command adds
// nothing to the tree.
void RecreateCatalog(CharrowgleamTreeView& tree, platform::HWND owner, const std::shared_ptr<CCatalogItem>&,
                     const std::string& taskName) {
  const HTREEITEM taskItem = tree.FindTaskItem(taskName);
  const std::shared_ptr<CCatalogItem> task = tree.GetRecord(taskItem);
  // The task may have no record in the tree; the frame then gets 0 in place of its log window.
  CatalogCommandFrame frame(owner, taskName, task ? task->m_pLogWnd : 0);
  if (!frame.Held()) return;
  const TaskScriptInfo* summary = frame.Summary();
  if (summary == nullptr) {
    frame.ShowString(kCreateFailedText, kStop);
    return;
  }
  if (summary->remoteKind != 0) {
    frame.ShowString(kRemoteBackupText, kStop);
    return;
  }
  const std::optional<CatalogRunRow> chosen = AskCatalogToCreate(owner, taskName, taskItem, tree);
  if (!chosen) return;
  if (chosen->state == kCatalogIncomplete) {
    const HTREEITEM catalogItem = tree.FindCatalogItemByPath(taskItem, chosen->catalogName);
    // The task is let go before the repair command starts on it, and this command does nothing
    // more afterwards.
    frame.Release();
    RepairIncompleteCatalog(tree, owner, catalogItem, taskItem);
    return;
  }
  const std::string catalogPath = MakeBackupSetFilePath(taskName, chosen->catalogName);
  // The job file's entry for this run supplies the start time and the disc range that ScanCopies
  // needs; without it no catalog is made.
  const std::optional<JobRunEntry> run = FindJobRunEntry(frame.JobFilePath(), chosen->catalogName, false, false);
  if (!run) {
    frame.ShowString(kCreateFailedText, kStop);
    return;
  }
  // The custom deleter frees the listing on every return below, including those after a failed
  // scan.
  ListingPointer listing(new ArchiveListing, DeleteArchiveListing);
  const Outcome outcome = summary->archiveFormat == kPlainCopies
                              ? ScanCopies(frame, *run, chosen->backupPath, *listing)
                              : ListArchive(frame, chosen->backupPath, *listing);
  if (outcome == Outcome::kSilent) return;
  if (outcome == Outcome::kFailed) {
    frame.ShowString(kCreateFailedText, kStop);
    return;
  }
  listing->catalogPath = catalogPath;
  // The test for a failed listing comes first, so that a partly filled one is never written to the
  // catalog path.
  if (outcome == Outcome::kListingFailed || !WriteZif(catalogPath, *listing, 0, true, nullptr)) {
    frame.ShowString(kWriteFailedText, kStop);
    return;
  }
  // Released before the message box, so the task is not held while the user reads it.
  frame.Release();
  frame.ShowString(kCreatedText, platform::MB_OK | platform::MB_ICONINFORMATION);
  tree.AddCatalogItems(*listing, taskItem);
  frame.Complete(kCreateCompletedLine, taskName);
}

}  // namespace harrowg9
