// The commands on a whole task: reset and delete, its log file, properties, the batch run, the
// schedules of every task, and the restore wizard's start.
#include <algorithm>
#include <memory>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "controls/prepare_backup_window.h"
#include "controls/task_dialog_client.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "common/text_compare.h"
#include "harrowg9/listing/archive_listing_dispatch.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_schedule.h"
#include "harrowg9/tasks/task_script_info.h"
#include "harrowg9/tasks/task_script_rewriters.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/display_path.h"
#include "platform/base/file_operations.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/window_messages.h"
#include "platform/process/shell_execute.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kResetQuestion = 42;
constexpr platform::UINT kDeleteQuestion = 43;
constexpr platform::UINT kBusyFileText = 65367;
constexpr platform::UINT kMissingFileText = 65406;
constexpr platform::UINT kNoTaskScriptText = 47950;
constexpr platform::UINT kNoLastBackupText = 47973;
constexpr platform::UINT kScriptUnreadableText = 48512;
constexpr platform::UINT kInvalidBackupText = 48068;
constexpr char kScriptExtension[] = ".hgs";

void ShowError(platform::HWND owner, const std::string& text) {
  platform::MessageBox(owner, text, LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONERROR);
}

}  // namespace

// The run-state check comes first: a busy task is never asked about, and nothing changes.
bool CharrowgleamTreeView::RemoveTask(HTREEITEM item, bool ask, bool keepTask) {
  const std::shared_ptr<CCatalogItem> record = nodes_.Record(item);
  if (!record) return false;
  if (const std::string* busyPath = BusyPathOfTask(*record)) {
    platform::MessageBox(mainFrame_, FormatResourceString(kBusyFileText, platform::ToDisplayPath(*busyPath).c_str()),
                         LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONWARNING);
    return false;
  }
  const std::string taskName = nodes_.Text(nodes_.TopLevel(item));
  const std::string script = MakeTaskScriptPath(taskName);
  if (script.empty()) return false;
  if (ask && ShowMessageTaskText(FormatResourceString(keepTask ? kResetQuestion : kDeleteQuestion, taskName.c_str()),
                                 platform::MB_YESNO | platform::MB_ICONWARNING, nullptr, false) != platform::IDYES)
    return false;
  if (keepTask) {
    DeleteTaskLog(script);
    RemoveTaskCatalogs(item, true);
  } else {
    // The scheduler's entry is found through the script, so it goes while the script is there,
    // and only when no run keeps the task.
    const std::vector<HTREEITEM>& catalogs = nodes_.Children(item);
    if (std::none_of(catalogs.begin(), catalogs.end(), [this](HTREEITEM catalog) { return IsCatalogItemBusy(catalog); }))
      RemoveTaskSchedule(script);
    RemoveTaskCatalogs(item, false);
    DeleteTaskLog(script);
  }
  PostTaskScriptChanged(script);
  return true;
}

int CharrowgleamTreeView::ResetTask(HTREEITEM item, bool ask) { return RemoveTask(item, ask, true) ? 1 : 0; }

int CharrowgleamTreeView::DeleteTask(HTREEITEM item, bool ask) { return RemoveTask(item, ask, false) ? 1 : 0; }

int CharrowgleamTreeView::ResetTaskByName(const std::string& name, bool ask) {
  const HTREEITEM item = FindTaskItem(name);
  return item == 0 ? 0 : ResetTask(item, ask);
}

int CharrowgleamTreeView::DeleteTaskByName(const std::string& name, bool ask) {
  const HTREEITEM item = FindTaskItem(name);
  return item == 0 ? 0 : DeleteTask(item, ask);
}

// Only a script path loses its extension: a task named "Weekly 2.1" has the log
// "Weekly 2.1.log", and "Weekly 2.log" belongs to another task.
void CharrowgleamTreeView::DeleteTaskLog(const std::string& text) {
  std::string name = text.substr(text.find_last_of('\\') == std::string::npos ? 0 : text.find_last_of('\\') + 1);
  if (EndsWithIgnoringCase(name, kScriptExtension)) name.resize(name.size() - (sizeof(kScriptExtension) - 1));
  if (name.empty()) return;
  const std::string path = JoinPath(GetProcessFolder(ProcessFolder::LogFolderPath), name + ".log");
  if (GetPathKind(path) != PATH_FILE || !platform::DeleteFile(path)) return;
  platform::PostOwned(mainFrame_, UM_TASK_SCRIPT_CHANGED, std::make_unique<std::string>(path), 0);
}

void CharrowgleamTreeView::OpenTaskLog() {
  if (!IsIdleTask(currentItem_) || nodes_.Level(currentItem_) != 0) return;
  const std::string path = JoinPath(GetProcessFolder(ProcessFolder::LogFolderPath), nodes_.Text(currentItem_) + ".log");
  if (GetPathKind(path) != PATH_FILE) {
    ShowError(mainFrame_, FormatResourceString(kMissingFileText, platform::ToDisplayPath(path).c_str()));
    return;
  }
  // The desktop's own viewer of text files opens it, as the editor of the log would.
  platform::ShellExecute(mainFrame_, "open", path);
}

void CharrowgleamTreeView::OnDblClk() {
  const HTREEITEM selection = nodes_.Selection();
  // A task is edited by the main window, as its Edit Task command would.
  if (selection != 0 && nodes_.Level(selection) == 0) platform::SendMessage(mainFrame_, platform::WM_COMMAND, ID_EDIT_TASK, 0);
}

// "Edit..." in the dialog goes on to the task wizard for a task, else to the catalog's comment.
void CharrowgleamTreeView::ShowProperties(HTREEITEM item) {
  const std::shared_ptr<CCatalogItem> record = nodes_.Record(item);
  if (!record) return;
  if (!outputs_.propertiesDialog) return ReportStandIn("The properties window");
  if (outputs_.propertiesDialog(record) != kPropertiesEdit) return;
  if (record->m_nNodeKind == kNodeTask) {
    platform::SendMessage(mainFrame_, platform::WM_COMMAND, ID_EDIT_TASK, 0);
  } else if (outputs_.commentDialog) {
    outputs_.commentDialog(nodes_.Record(CatalogOnPath(item)));
  }
}

void CharrowgleamTreeView::PrepareBackup() {
  const std::string script = MakeTaskScriptPath(nodes_.Text(currentItem_));
  if (!ReadTaskScriptInfo(script)) {
    ShowError(mainFrame_, FormatResourceString(kScriptUnreadableText, platform::ToDisplayPath(script).c_str()));
    return;
  }
  if (!OpenPrepareBackup(mainFrame_, script, currentItem_)) ReportStandIn("Preparing a backup");
}

int CharrowgleamTreeView::RunBatchBackup() {
  const bool countPending = UnattendedFlag != 0 || ShutdownWhenDoneFlag != 0;
  int asked = 0;
  for (const HTREEITEM task : std::vector<HTREEITEM>(nodes_.Children(0))) {
    const std::string script = MakeTaskScriptPath(nodes_.Text(task));
    if (!IsTaskScript(script)) continue;
    ++asked;
    if (startTask_) startTask_(script, countPending ? CountPendingRun() : PendingRunToken());
  }
  if (countPending) platform::PostMessage(mainFrame_, platform::WM_COMMAND, ID_START_EXIT_TIMER, 0);
  return asked;
}

void CharrowgleamTreeView::FillTaskCheckList(std::vector<TaskCheckEntry>& list) const {
  for (const HTREEITEM task : nodes_.Children(0)) {
    const std::string& name = nodes_.Text(task);
    list.push_back({name, task, IsTaskScript(MakeTaskScriptPath(name)) != 0});
  }
}

// A schedule the scheduler refuses to drop is cleared in the script all the same, so no task
// shows a schedule that the user asked to remove.
int CharrowgleamTreeView::RemoveAllSchedules() {
  for (const HTREEITEM task : nodes_.Children(0)) {
    const std::string script = MakeTaskScriptPath(nodes_.Text(task));
    RemoveTaskSchedule(script);
    UpdateTaskScriptRecord(script);
  }
  return 0;
}

void CharrowgleamTreeView::RestoreFromTree(HTREEITEM item) {
  const HTREEITEM task = nodes_.TopLevel(item != 0 ? item : currentItem_);
  if (task == 0) return;
  const std::string script = MakeTaskScriptPath(nodes_.Text(task));
  if (script.empty()) {
    ShowMessageTaskId(kNoTaskScriptText, platform::MB_OK | platform::MB_ICONERROR, nullptr, false);
    return;
  }
  std::unique_ptr<TaskScriptInfo> info = ReadTaskScriptInfo(script);
  if (!info) {
    ShowError(mainFrame_, LoadResString(kNoLastBackupText));
    return;
  }
  if (!restoreWizard_.onTree) return ReportStandIn("The restore wizard");
  // A catalog node's own record, or none when the wizard is on the task.
  std::shared_ptr<CCatalogItem> catalog = item != 0 && item != task ? nodes_.Record(item) : nullptr;
  restoreWizard_.onTree(task, std::move(info), script, std::move(catalog));
}

void CharrowgleamTreeView::OnRestore(const std::string& archivePath, int format) {
  lastRestoreArchive_ = archivePath;
  const std::shared_ptr<ArchiveListing> listing = NewArchiveListing();
  if (!OpenArchiveListing(archivePath, *listing, mainFrame_, true, nullptr, 0, true, nullptr, false)) {
    ShowError(mainFrame_, LoadResString(kInvalidBackupText));
    return;
  }
  if (!restoreWizard_.onArchive) return ReportStandIn("The restore wizard");
  restoreWizard_.onArchive(listing, archivePath, format);
}

}  // namespace harrowg9
