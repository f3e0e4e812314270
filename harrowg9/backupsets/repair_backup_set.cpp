/*
 * Hands the archive that a selected catalog names to the zip engine for repair. A command frame is
 * taken on the task first and supplies its summary, the message boxes and the closing log line.
 * The refusals that can be decided from the records and the catalog file come before the wait for
 * the medium, so nobody is asked for a disc whose backup would be refused anyway. The engine runs
 * last, and the completion line is written after it has returned 0.
 */
#include "harrowg9/backupsets/repair_backup_set.h"

#include <memory>

#include "common/drives.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/backupsets/catalog_command_frame.h"
#include "harrowg9/backupsets/media_prompt.h"
#include "harrowg9/tasks/archive_probes.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/display_path.h"
#include "platform/ui/message_box.h"
#include "records/task_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kRepairFailedText = 127;
constexpr platform::UINT kMissingArchiveText = 125;
constexpr platform::UINT kRemoteBackupText = 136;
constexpr platform::UINT kRepairedText = 137;
constexpr platform::UINT kMultiVolumeText = 48537;
constexpr platform::UINT kNotCompressedText = 48538;
constexpr platform::UINT kRepairCompletedLine = 48134;
constexpr platform::UINT kInformation = platform::MB_OK | platform::MB_ICONINFORMATION;

// Either sign is enough: the kind of drive the path is on, or the target set in the task.
bool OnMedia(const std::string& path, const TaskScriptInfo& summary) {
  return IsCdDrivePath(path) || IsRemovableDrivePath(path) || summary.discTarget != 0 || summary.removableTarget != 0;
}

}  // namespace

void RepairBackupSet(CharrowgleamTreeView& tree, platform::HWND owner, platform::HTREEITEM catalogItem,
                     platform::HTREEITEM taskItem) {
  const std::shared_ptr<CCatalogItem> catalog = tree.GetRecord(catalogItem);
  CatalogCommandFrame frame(owner, tree.GetRecord(taskItem).get());
  if (!frame.Held()) return;
  const TaskScriptInfo* summary = frame.Summary();
  if (summary == nullptr) {
    frame.ShowString(kRepairFailedText, platform::MB_OK | platform::MB_ICONSTOP);
    return;
  }
  if (summary->remoteKind != 0) {
    frame.ShowString(kRemoteBackupText, platform::MB_OK | platform::MB_ICONSTOP);
    return;
  }
  if (!catalog || !catalog->m_pArchiveListing) {
    frame.ShowString(kRepairFailedText, platform::MB_OK | platform::MB_ICONSTOP);
    return;
  }
  std::string archive = catalog->m_pArchiveListing->archivePath;
  if (OnMedia(archive, *summary)) {
    ZifRunCounters discs;
    // With first 1 and last 3 the set spans several discs and is refused; with 1 and 1 it goes on.
    // A header that cannot be read does not refuse here.
    if (ReadZifHeader(catalog->m_strCatalogPath, std::nullopt, nullptr, &discs) && discs.first != discs.last) {
      frame.ShowString(kMultiVolumeText, kInformation);
      return;
    }
  }
  if (summary->archiveFormat == kPlainCopies) {
    frame.ShowString(kNotCompressedText, kInformation);
    return;
  }
  switch (WaitForBackupMedia(owner, *summary, archive, PATH_FILE)) {
    case MediaWait::kFound:
      break;
    case MediaWait::kUnreachable:
      frame.Show(FormatResourceString(kMissingArchiveText, platform::ToDisplayPath(archive).c_str()), kInformation);
      return;
    case MediaWait::kCancelled:
      return;
  }
  // The record takes the path once the medium is found, so a cancelled or failed wait leaves the
  // record as it was.
  catalog->m_pArchiveListing->archivePath = archive;
  // The engine has said what went wrong.
  if (RepairZipArchive(archive, owner) != 0) return;
  frame.ShowString(kRepairedText, kInformation);
  frame.Complete(kRepairCompletedLine, frame.TaskName());
}

}  // namespace harrowg9
