/*
 * Fills a catalog's entries again from the backup and puts the catalog back into the tree. The
 * listing loaded from the catalog file is the shared state: one of two helpers, chosen by the
 * task's archive format, waits for the medium and rebuilds the entries in that listing. Each
 * helper answers with an outcome that tells the command whether a message is still due. The file
 * is rewritten after a helper reports success, and the tree and the task log follow the rewrite.
 */
#include "harrowg9/backupsets/repair_incomplete_catalog.h"

#include <memory>
#include <vector>

#include "harrowg9/backupsets/catalog_file_list.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/backupsets/catalog_command_frame.h"
#include "harrowg9/backupsets/media_prompt.h"
#include "harrowg9/backupsets/plain_copy_entries.h"
#include "harrowg9/listing/archive_listing_dispatch.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/display_path.h"
#include "platform/ui/message_box.h"
#include "records/task_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kRepairFailedText = 89;
constexpr platform::UINT kRepairedText = 90;
constexpr platform::UINT kRemoteBackupText = 91;
constexpr platform::UINT kIncompleteBackupText = 92;
constexpr platform::UINT kCannotOpenText = 48512;
constexpr platform::UINT kRepairCompletedLine = 48126;
constexpr platform::UINT kStop = platform::MB_OK | platform::MB_ICONSTOP;

using ListingPointer = std::unique_ptr<ArchiveListing, int (*)(ArchiveListing*)>;

// kSilent ends the command without another box, because the user cancelled or has already been
// told the reason. kFailed leaves the general failure text to the caller.
enum class Outcome { kDone, kSilent, kFailed };

// Takes the names from the catalog's own file list and looks for those copies in the folder, as
// plain copies have no archive directory to read.
Outcome RebuildPlainCopies(const CatalogCommandFrame& frame, const std::string& catalogPath, ArchiveListing& listing) {
  std::string folder = listing.archivePath;
  switch (WaitForBackupMedia(frame.Owner(), *frame.Summary(), folder, PATH_FOLDER)) {
    case MediaWait::kCancelled:
      return Outcome::kSilent;
    case MediaWait::kUnreachable:
      frame.Show(FormatResourceString(kCannotOpenText, platform::ToDisplayPath(folder).c_str()), kStop);
      return Outcome::kSilent;
    case MediaWait::kFound:
      break;
  }
  listing.archivePath = folder;
  ZifRunCounters discs;
  const std::vector<std::string> names = ReadCatalogFileList(catalogPath, &discs);
  // Without names there is nothing to look for, so an empty list counts as a failure and not as an
  // empty backup.
  if (names.empty()) return Outcome::kFailed;
  switch (BuildPlainCopyEntries(frame.Owner(), *frame.Summary(), folder, names, discs, listing)) {
    case PlainCopyScan::kBuilt:
      return Outcome::kDone;
    case PlainCopyScan::kCancelled:
      return Outcome::kSilent;
    case PlainCopyScan::kIncomplete:
      frame.ShowString(kIncompleteBackupText, kStop);
      return Outcome::kSilent;
    // Has no text of its own: it leaves the switch and ends as kFailed.
    case PlainCopyScan::kTooMany:
      break;
  }
  return Outcome::kFailed;
}

Outcome RelistArchive(const CatalogCommandFrame& frame, ArchiveListing& listing) {
  std::string archive = listing.archivePath;
  switch (WaitForBackupMedia(frame.Owner(), *frame.Summary(), archive, PATH_FILE)) {
    case MediaWait::kCancelled:
      return Outcome::kSilent;
    case MediaWait::kUnreachable:
      frame.Show(FormatResourceString(kCannotOpenText, platform::ToDisplayPath(archive).c_str()), kStop);
      return Outcome::kSilent;
    case MediaWait::kFound:
      break;
  }
  if (!OpenArchiveListing(archive, listing, frame.Owner(), true, nullptr, 0, true, nullptr, false)) return Outcome::kFailed;
  listing.archivePath = archive;
  return Outcome::kDone;
}

}  // namespace

void RepairIncompleteCatalog(CharrowgleamTreeView& tree, platform::HWND owner, platform::HTREEITEM catalogItem,
                             platform::HTREEITEM taskItem) {
  const std::shared_ptr<CCatalogItem> catalog = tree.GetRecord(catalogItem);
  CatalogCommandFrame frame(owner, tree.GetRecord(taskItem).get());
  if (!frame.Held()) return;
  // The helpers dereference the summary without a check, so a null one has to stop here.
  if (frame.Summary() == nullptr || !catalog) {
    frame.ShowString(kRepairFailedText, kStop);
    return;
  }
  if (frame.Summary()->remoteKind != 0) {
    frame.ShowString(kRemoteBackupText, kStop);
    return;
  }
  const std::string& catalogPath = catalog->m_strCatalogPath;
  // The deleter belongs to the pointer, so the listing is released on each of the returns below.
  ListingPointer listing(LoadZifListing(catalogPath, true, false), DeleteArchiveListing);
  if (!listing) {
    frame.ShowString(kRepairFailedText, kStop);
    return;
  }
  const Outcome outcome = frame.Summary()->archiveFormat == kPlainCopies
                              ? RebuildPlainCopies(frame, catalogPath, *listing)
                              : RelistArchive(frame, *listing);
  if (outcome == Outcome::kSilent) return;
  // The order matters: after kFailed the replacement is not attempted, so the catalog file keeps
  // its content.
  if (outcome == Outcome::kFailed || !ReplaceZifEntries(catalogPath, *listing)) {
    frame.ShowString(kRepairFailedText, kStop);
    return;
  }
  frame.ShowString(kRepairedText, platform::MB_OK | platform::MB_ICONINFORMATION);
  listing->catalogPath = catalogPath;
  tree.AddCatalogItems(*listing, taskItem);
  frame.Complete(kRepairCompletedLine, frame.TaskName());
}

}  // namespace harrowg9
