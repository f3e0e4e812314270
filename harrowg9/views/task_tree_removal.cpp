// Reset and delete of a task on disk: its catalogs, and unless the task stays, its backup-set
// folder, its script and its tray-menu entry. Only what lies inside the task's own folders is
// deleted, and a part that cannot go keeps everything that depends on it.
#include <algorithm>

#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "common/shell_file_helpers.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "common/text_compare.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/display_path.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kBusyFileText = 65367;
constexpr platform::UINT kNotRemovedText = 65368;
// The archive of a plain folder copy is a file beside its catalog.
constexpr std::int32_t kPlainFolderCopyType = 12;

// Below the folder, with no part that climbs out of it or names it again.
bool LiesInside(const std::string& folder, const std::string& path) {
  if (folder.empty() || path.size() <= folder.size() + 1 || path[folder.size()] != '\\' ||
      !EqualsIgnoringCase(std::string_view(path).substr(0, folder.size()), folder))
    return false;
  const std::string_view rest = std::string_view(path).substr(folder.size() + 1);
  for (std::size_t start = 0; start <= rest.size();) {
    const std::size_t end = std::min(rest.find_first_of("\\/", start), rest.size());
    const std::string_view part = rest.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool DeleteFileIfPresent(const std::string& path) {
  return GetPathKind(path) != PATH_FILE || DeleteFileOrRecycle(path, false) != 0;
}

std::string TaskFolderOf(const CCatalogItem& task) {
  return GetProcessFolder(ProcessFolder::BackupSetPath) + "\\" + task.m_strCatalogName;
}

}  // namespace

// A run registers the catalog it writes, which is no node of the tree yet on a task's first
// run or a new version: the task is busy while any run writes inside its folder.
const std::string* CharrowgleamTreeView::BusyPathOfTask(const CCatalogItem& task) const {
  if (task.m_nRunKind != kRunIdle) return &task.m_strCatalogPath;
  if (task.m_nNodeKind != kNodeTask) return nullptr;
  const std::string folder = TaskFolderOf(task);
  const auto run = std::find_if(busyRuns_.begin(), busyRuns_.end(), [&](const BusyRun& r) { return LiesInside(folder, r.path); });
  return run == busyRuns_.end() ? nullptr : &run->path;
}

void CharrowgleamTreeView::ReportNotRemoved(platform::UINT textId, const std::string& path) {
  platform::MessageBox(mainFrame_, FormatResourceString(textId, platform::ToDisplayPath(path).c_str()),
                       LoadResString(kApplicationTitle),
                       platform::MB_OK | (textId == kBusyFileText ? platform::MB_ICONWARNING : platform::MB_ICONERROR));
}

// A catalog that cannot go keeps its node; so does the task above it.
bool CharrowgleamTreeView::RemoveCatalog(HTREEITEM catalog, const std::string& taskFolder) {
  const std::shared_ptr<CCatalogItem> record = nodes_.Record(catalog);
  if (!record) return false;
  if (record->m_nRunKind != kRunIdle) {
    ReportNotRemoved(kBusyFileText, record->m_strCatalogPath);
    return false;
  }
  if (!LiesInside(taskFolder, record->m_strCatalogPath)) {
    ReportNotRemoved(kNotRemovedText, record->m_strCatalogPath);
    return false;
  }
  // A plain copy's archive elsewhere is the user's copy, not the task's to delete.
  const ArchiveListing* listing = record->m_pArchiveListing.get();
  if (listing != nullptr && listing->archiveType == kPlainFolderCopyType && LiesInside(taskFolder, listing->archivePath) &&
      !DeleteFileIfPresent(listing->archivePath)) {
    ReportNotRemoved(kNotRemovedText, listing->archivePath);
    return false;
  }
  if (!DeleteFileIfPresent(record->m_strCatalogPath)) {
    ReportNotRemoved(kNotRemovedText, record->m_strCatalogPath);
    return false;
  }
  DeleteTreeItem(catalog);
  return true;
}

int CharrowgleamTreeView::RemoveTaskCatalogs(HTREEITEM taskItem, bool keepTask) {
  const std::shared_ptr<CCatalogItem> task = nodes_.Record(taskItem);
  if (!task || task->m_nNodeKind != kNodeTask) return 1;
  const std::string taskFolder = TaskFolderOf(*task);
  bool allRemoved = true;
  const std::vector<HTREEITEM> catalogs = nodes_.Children(taskItem);
  for (const HTREEITEM catalog : catalogs) allRemoved = RemoveCatalog(catalog, taskFolder) && allRemoved;
  if (!allRemoved || keepTask) return 1;
  if (const std::string* busyPath = BusyPathOfTask(*task)) {
    ReportNotRemoved(kBusyFileText, *busyPath);
    return 1;
  }

  // The folder is the task: a name that is no single folder of the Backup Set Path names none.
  if (!EqualsIgnoringCase(task->m_strCatalogPath, taskFolder) ||
      !LiesInside(GetProcessFolder(ProcessFolder::BackupSetPath), taskFolder) ||
      task->m_strCatalogName.find_first_of("\\/") != std::string::npos) {
    ReportNotRemoved(kNotRemovedText, task->m_strCatalogPath);
    return 1;
  }
  if (GetPathKind(taskFolder) == PATH_FOLDER && !DeleteFolderTree(taskFolder)) {
    ReportNotRemoved(kNotRemovedText, taskFolder);
    return 1;
  }
  DeleteTaskScriptFile(MakeTaskScriptPath(task->m_strCatalogName));
  if (nodes_.Children(0).size() == 1) platform::SendMessage(outputs_.fileList, UM_REFRESH_FILE_LIST, 0, 0);
  DeleteTreeItem(taskItem);
  return 1;
}

// The tray entry goes only with its script: a script that stays keeps its entry.
int CharrowgleamTreeView::DeleteTaskScriptFile(const std::string& scriptPath) {
  if (!DeleteFileIfPresent(scriptPath)) {
    ReportNotRemoved(kNotRemovedText, scriptPath);
    return 0;
  }
  const std::string taskName = GetTaskNameFromPath(scriptPath);
  const Setting trayMenu = settings::TrayMenuEntry(taskName);
  if (!ReadSettingText(trayMenu).empty()) DeleteSetting(trayMenu);
  return 1;
}

}  // namespace harrowg9
