/*
 * Claims the task's registration, builds a request from the wizard's record and hands it to a
 * progress thread. The claim comes first, so a refusal leaves the record untouched, its
 * attached-file block included. From a successful claim onwards each way out must either have a
 * run under way or give the registration back.
 */
#include "harrowg9/runner/start_restore_request.h"

#include <memory>
#include <utility>

#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/runner/extract_wizard_data.h"
#include "harrowg9/runner/progress_thread_start.h"
#include "harrowg9/runner/run_requests.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kTaskBusyText = 126;

// Strings, numbers and shared listings are copied, so the run does not depend on the record for
// them. The attached-file block and the folder map need their own handling below.
void CopyWizardData(ExtractWizardData& data, RestoreRequest& request) {
  request.singleCall = data.allFiles;
  request.restoreKind = data.restoreKind;
  request.overwriteRule = data.overwriteRule;
  request.backupFormat = data.backupFormat;
  request.targetFolder = data.targetFolder;
  request.selectionText = data.selectionText;
  request.sourceArchive = data.sourceArchive;
  request.taskScript = data.taskScript;
  request.currentListing = data.currentListing;
  request.ignoreVolume = data.ignoreVolume;
  request.keepFolderStructure = data.keepFolderStructure;
  request.ignoreErrors = data.ignoreErrors;
  request.extractionSwitch = data.extractionSwitch;
  request.decryptionCode = data.decryptionCode;
  // The block is a bare handle with one owner. Size and handle are both cleared in the record, so
  // that a later Reset of it cannot free memory the run is using.
  request.attachedFileBlockSize = std::exchange(data.attachedFileBlockSize, 0);
  request.attachedFileBlock = std::exchange(data.attachedFileBlock, nullptr);
  request.chosenEntryCount = data.chosenEntryCount;
  request.remoteKind = data.remoteKind;
  request.removableOrDisc = data.removableOrDisc;
  request.ownerBrowser = data.ownerBrowser;
  request.statusPage = data.statusPage;
  request.catalogWordA = data.catalogWordA;
  request.catalogWordB = data.catalogWordB;
  // An empty name leaves the request's own initial value in place.
  if (!data.taskName.empty()) request.taskName = data.taskName;
  request.taskTarget = data.taskTarget;
  request.dynamicFolders = data.dynamicFolders;
  // The map is cloned, not shared, and only when the switch is exactly 1 and there is a map;
  // otherwise the request's map is left as it was.
  if (data.dynamicFolders == 1 && data.folderMap) request.folderMap = std::make_unique<FolderMap>(*data.folderMap);
}

}  // namespace

int StartRestoreRequest(CharrowgleamTreeView& tree, platform::HWND mainWindow, ExtractWizardData* data,
                        CCatalogItem* task) {
  const auto taskParam = reinterpret_cast<platform::WPARAM>(task);
  // SendMessage waits for the tree's answer; 0 means refused. A null task skips the question
  // altogether.
  if (task != nullptr && platform::SendMessage(tree.GetSafeHwnd(), UM_TASK_STARTING, taskParam, kRunRestore) == 0) {
    // Without the wizard's record the busy message falls back on the item's catalog name.
    const std::string name = data != nullptr ? data->taskName : task->m_strCatalogName;
    platform::MessageBox(mainWindow, FormatResourceString(kTaskBusyText, name.c_str()), LoadResString(kApplicationTitle),
                         platform::MB_OK | platform::MB_ICONSTOP);
    return 0;
  }
  auto request = std::make_unique<RestoreRequest>();
  request->callingThread = platform::GetCurrentThreadId();
  request->mainWindow = mainWindow;
  // With null data the request carries just the calling thread and the main window besides its
  // initial values.
  if (data != nullptr) CopyWizardData(*data, *request);
  if (StartRestoreProgressThread(task, std::move(request))) return 1;
  // The run that would have ended the registration never started.
  if (task != nullptr) platform::SendMessage(tree.GetSafeHwnd(), UM_TASK_FINISHED, taskParam, 0);
  return 0;
}

}  // namespace harrowg9
