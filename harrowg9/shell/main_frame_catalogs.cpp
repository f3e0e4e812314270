// The main frame's catalog commands: each runs on the frame's task tree, owned by its window.
#include "harrowg9/backupsets/export_task.h"
#include "harrowg9/backupsets/recreate_backup_volume.h"
#include "harrowg9/backupsets/recreate_catalog.h"
#include "harrowg9/backupsets/repair_backup_set.h"
#include "harrowg9/backupsets/repair_incomplete_catalog.h"
#include "harrowg9/backupsets/transfer_backup_set.h"
#include "harrowg9/backupsets/update_catalog.h"
#include "harrowg9/backupsets/volume_dialog.h"
#include "harrowg9/backupsets/verify_disc_backup.h"
#include "harrowg9/shell/main_frame.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

// Passes the frame's catalog and task commands on to free functions that do the work, handing them
// the task tree and the frame's window as owner. The namespace is spelled out in these calls
// because inside the class the plain name finds the member, not the free function. Preparing a
// backup differs: it hands the dialog two hooks that lead back to the frame's runner and server
// browser. Exporting has two steps, one asking for a file name and one writing to a known name.
void CMainFrame::UpdateCatalog(platform::HTREEITEM catalogItem, platform::HTREEITEM taskItem, const std::string& newPath) {
  harrowg9::UpdateCatalog(*tree_, GetSafeHwnd(), catalogItem, taskItem, newPath, lastOpenFolder_);
}

void CMainFrame::RepairIncompleteCatalog(platform::HTREEITEM catalogItem, platform::HTREEITEM taskItem) {
  harrowg9::RepairIncompleteCatalog(*tree_, GetSafeHwnd(), catalogItem, taskItem);
}

void CMainFrame::RecreateCatalog(const std::shared_ptr<CCatalogItem>& catalog, const std::string& taskName) {
  harrowg9::RecreateCatalog(*tree_, GetSafeHwnd(), catalog, taskName);
}

void CMainFrame::RepairBackupSet(platform::HTREEITEM catalogItem, platform::HTREEITEM taskItem) {
  harrowg9::RepairBackupSet(*tree_, GetSafeHwnd(), catalogItem, taskItem);
}

void CMainFrame::VerifyDiscBackupOffline(platform::HTREEITEM catalogItem, platform::HTREEITEM taskItem) {
  harrowg9::VerifyDiscBackupOffline(*tree_, GetSafeHwnd(), catalogItem, taskItem);
}

void CMainFrame::TransferBackupSet(platform::HTREEITEM catalogItem, platform::HTREEITEM taskItem, int mode) {
  // The cast checks no range, so callers must keep mode within 0-3.
  harrowg9::TransferBackupSet(*tree_, GetSafeHwnd(), catalogItem, taskItem, static_cast<TransferMode>(mode));
}

void CMainFrame::RecreateBackupVolume(platform::HTREEITEM catalogItem, platform::HTREEITEM taskItem) {
  harrowg9::RecreateBackupVolume(*tree_, GetSafeHwnd(), catalogItem, taskItem);
}

void CMainFrame::PrepareBackup(platform::HWND owner, const std::string& scriptPath, platform::HTREEITEM taskItem) {
  VolumeDlgHooks hooks;
  // The path is captured by value because the parameter is a reference that the hook must not
  // depend on. The run goes through runner_, so a runner given to the constructor is used here
  // too.
  hooks.startAnalysis = [this, scriptPath](platform::HWND dialog) {
    return runner_.RunTaskScript(scriptPath, 0, dialog, 0, PendingRunToken());
  };
  // From the task wizard there is no node yet when the dialog opens: the task's node by name.
  hooks.browseRemoteServer = [this, taskItem, scriptPath] {
    // The lookup happens when the hook runs, not when it is built, so a node added in the meantime
    // is found.
    BrowseRemoteServer(taskItem != 0 ? taskItem : tree_->FindTaskItemByScript(scriptPath));
  };
  RunPrepareBackup(owner, scriptPath, std::move(hooks));
}

void CMainFrame::ExportTask(const std::string& taskName, const std::string& exportPath) {
  harrowg9::ExportTask(GetSafeHwnd(), taskName, exportPath);
  ShowInFront();
}

void CMainFrame::ExportTaskCommand(const std::string& taskName) {
  platform::FileDialogRequest request;
  request.owner = GetSafeHwnd();
  request.save = true;
  request.title = "Export Task";
  request.filter = "Exported Task (*.hgx)|*.hgx||";
  request.defaultExtension = "hgx";
  request.fileName = taskName + ".hgx";
  request.flags = platform::OFN_OVERWRITEPROMPT | platform::OFN_HIDEREADONLY | platform::OFN_PATHMUSTEXIST;
  platform::FileDialogResult result;
  // A cancelled dialog and an empty result both end the command with nothing exported.
  if (!platform::CurrentPrompter()->FileDialog(request, result) || result.paths.empty()) return;
  ExportTask(taskName, ExportFileName(result.paths.front()));
}

}  // namespace harrowg9
