/*
 * Records a backup's new path in the catalog file, the task's job file and the listing in memory.
 * UpdateCatalog takes the path from its caller or asks for it, finds the old path through the job
 * file's lists, and lets StoreNewPath write both files. The listing changes last, after both
 * writes succeeded, so the tree does not show a path that was not stored.
 */
#include "harrowg9/backupsets/update_catalog.h"

#include <optional>

#include "common/resource_strings.h"
#include "common/stored_file_writer.h"
#include "harrowg9/backupsets/archive_list_items.h"
#include "harrowg9/backupsets/catalog_command_frame.h"
#include "harrowg9/backupsets/catalog_dialogs.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/files.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"
#include "records/task_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kUpdateFailedText = 100;
constexpr platform::UINT kUpdateCompletedLine = 48128;

// Unlike a check for discs and removable drives alone, this also counts remote targets, so they
// get the browse kinds for media.
bool WritesToMedia(const TaskScriptInfo& summary) {
  return summary.discTarget != 0 || summary.removableTarget != 0 || summary.remoteKind != 0;
}

int BrowseKindOf(const TaskScriptInfo& summary) {
  if (summary.archiveFormat == kPlainCopies) return WritesToMedia(summary) ? kUpdateBrowseNone : kUpdateBrowseFolder;
  return WritesToMedia(summary) ? kUpdateBrowseNoFile : kUpdateBrowseFile;
}

void ReportFailure(const CatalogCommandFrame& frame, const std::string& catalogName) {
  const std::string text = FormatText("The catalog \"%s\" of task \"%s\" could not be updated.", catalogName.c_str(),
                                      frame.TaskName().c_str());
  frame.Show(text, platform::MB_OK | platform::MB_ICONINFORMATION);
  frame.LogFailure(text);
}

// The catalog names the new path, then the job file: when the job file cannot take it the
// catalog's old bytes go back, so the two never disagree.
bool StoreNewPath(const CatalogCommandFrame& frame, const std::string& catalogPath, const std::string& newText3,
                  const std::string& newPath) {
  // The whole catalog is read before the first change, because these bytes are what the undo below
  // writes back. If they cannot be read, nothing has been touched yet.
  std::string oldCatalog;
  if (!platform::ReadWholeFile(catalogPath, oldCatalog)) return false;
  if (!SetZifArchivePath(catalogPath, newPath)) return false;
  if (SetJobFileText3(frame.JobFilePath(), newText3)) return true;
  WriteStoredFile(catalogPath, oldCatalog);
  return false;
}

}  // namespace

void UpdateCatalog(CharrowgleamTreeView& tree, platform::HWND owner, platform::HTREEITEM catalogItem,
                   platform::HTREEITEM taskItem, const std::string& newPath, const std::string& openFolder) {
  const std::shared_ptr<CCatalogItem> task = tree.GetRecord(taskItem);
  const std::shared_ptr<CCatalogItem> catalog = tree.GetRecord(catalogItem);
  // An empty name stands for a missing task as well, so the check below also guards the later use
  // of task->m_pLogWnd.
  const std::string taskName = task ? task->m_strCatalogName : std::string();
  if (taskName.empty()) {
    platform::MessageBox(owner, LoadResString(kUpdateFailedText), LoadResString(kApplicationTitle),
                         platform::MB_OK | platform::MB_ICONERROR);
    return;
  }
  CatalogCommandFrame frame(owner, taskName, task->m_pLogWnd);
  if (!frame.Held()) return;
  if (frame.Summary() == nullptr || !catalog || !catalog->m_pArchiveListing) {
    frame.ShowString(kUpdateFailedText, platform::MB_OK | platform::MB_ICONERROR);
    return;
  }
  const std::shared_ptr<ArchiveListing> listing = catalog->m_pArchiveListing;
  std::string path = newPath;
  // TransferBackupSet passes the target of its move, so no question appears then. Cancelling the
  // question ends the command with nothing changed.
  if (path.empty()) {
    std::optional<std::string> answer = AskUpdateCatalogPath(owner, listing->archivePath, BrowseKindOf(*frame.Summary()), openFolder);
    if (!answer) return;
    path = std::move(*answer);
  }
  std::string catalogNames;
  std::string backupPaths;
  if (!ReadTaskScriptTexts(frame.JobFilePath(), catalogNames, backupPaths)) return;
  const std::string& catalogName = catalog->m_strCatalogName;
  // The path to replace is looked up in the job file's own lists by catalog name, not taken from
  // the listing. Without a match nothing is written and the failure is reported.
  const std::optional<std::string> oldPath = FindBackupPathOfCatalog(catalogNames, backupPaths, catalogName);
  if (!oldPath || !StoreNewPath(frame, catalog->m_strCatalogPath, ReplaceListItems(backupPaths, *oldPath, path), path)) {
    ReportFailure(frame, catalogName);
    return;
  }
  listing->archivePath = path;
  frame.Show(FormatText("The catalog \"%s\" of task \"%s\" now names the backup's new place.", catalogName.c_str(),
                        taskName.c_str()),
             platform::MB_OK | platform::MB_ICONINFORMATION);
  frame.Complete(kUpdateCompletedLine, catalogName);
}

}  // namespace harrowg9
