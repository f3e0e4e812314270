#pragma once
// The task tree as the program's list of tasks, without a window: every sub-folder of the Backup
// Set Path is a task node, and under it one node per catalog its job file lists. The run engine,
// the task runner and the main frame find tasks and catalogs here, and runs register with it
// (UM_TASK_STARTING, UM_TASK_FINISHED, UM_ADD_CATALOG on its message target, which belongs to the
// thread that made the tree), so one task never runs twice at once and the program knows how
// many runs are going. The window that shows the tree reads its nodes.
//
// A record the tree did not make (a run's free record of a new catalog) stays its sender's: the
// tree takes the blocks of its listing and never frees it. A registered record stays alive until
// its run ends, also when its node goes meanwhile.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/pending_runs.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/tasks/task_script_info.h"
#include "harrowg9/views/task_tree_nodes.h"
#include "harrowg9/views/task_tree_outputs.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// Images of the tree's bitmap.
inline constexpr int kCatalogImage = 16;
inline constexpr int kFolderImage = 4;
// The image of a task by its source kind.
int GetTaskImageIndex(int sourceKind);

// List kinds of UM_SHOW_CATALOG.
inline constexpr platform::LPARAM kListKindEmpty = 0;
inline constexpr platform::LPARAM kListKindArchive = 1;
inline constexpr platform::LPARAM kListKindTaskOptions = 2;

// One line of the batch dialog's check list: a task in tree order and its batch flag.
struct TaskCheckEntry {
  std::string name;
  HTREEITEM item = 0;
  bool ticked = false;
};

// The restore wizard, which the program's wizards fill in: on a task (catalog null) or one of its
// catalogs, with the task's summary; on an archive file the tree opened.
struct RestoreWizardLaunchers {
  std::function<void(HTREEITEM taskItem, std::unique_ptr<TaskScriptInfo> info, const std::string& scriptPath,
                     std::shared_ptr<CCatalogItem> catalog)>
      onTree;
  std::function<void(std::shared_ptr<ArchiveListing> listing, const std::string& archivePath, int format)> onArchive;
};

// The catalog commands the program carries out on a catalog node and its task's node; Recreate
// Catalog on the selected catalog's record (may be null) and the task's name; Export Task on the
// task's name.
struct CatalogCommandHandlers {
  std::function<void(HTREEITEM catalogItem, HTREEITEM taskItem)> updateCatalog;
  std::function<void(HTREEITEM catalogItem, HTREEITEM taskItem)> repairIncompleteCatalog;
  std::function<void(HTREEITEM catalogItem, HTREEITEM taskItem)> repairBackupSet;
  std::function<void(HTREEITEM catalogItem, HTREEITEM taskItem)> verifyDiscBackup;
  // mode: 0 copy, 1 move, 2 burn, 3 mail.
  std::function<void(HTREEITEM catalogItem, HTREEITEM taskItem, int mode)> transferBackupSet;
  std::function<void(HTREEITEM catalogItem, HTREEITEM taskItem)> recreateBackupVolume;
  std::function<void(const std::shared_ptr<CCatalogItem>& catalog, const std::string& taskName)> recreateCatalog;
  std::function<void(const std::string& taskName)> exportTask;
};

// Starts a backup run of a task script (1 started, 0 not); the token goes with the run.
using TaskRunStarter = std::function<int(const std::string& scriptPath, PendingRunToken pendingRun)>;

class CharrowgleamTreeView {
 public:
  explicit CharrowgleamTreeView(platform::HWND mainFrame);
  ~CharrowgleamTreeView();
  CharrowgleamTreeView(const CharrowgleamTreeView&) = delete;
  CharrowgleamTreeView& operator=(const CharrowgleamTreeView&) = delete;

  // The target of the run messages.
  platform::HWND GetSafeHwnd() const { return target_; }
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);
  // Where registered runs are counted (kind, +1 or -1): the application's active-run counts.
  void SetRunCounter(std::function<void(int kind, int delta)> counter) { countRun_ = std::move(counter); }
  // Where selection changes, run states and loading show themselves.
  void SetOutputs(TaskTreeOutputs outputs) { outputs_ = std::move(outputs); }
  // The frame's status panes the tree writes to; null without them.
  StatusPaneSink* StatusPanes() const { return outputs_.statusPanes; }

  const TaskTreeNodes& Nodes() const { return nodes_; }
  // Told after every change of the nodes or the selection: the window that shows them.
  void SetNodesChanged(std::function<void()> changed) { nodes_.SetChangeHandler(std::move(changed)); }
  // The user expanded or collapsed the node.
  void SetItemExpanded(HTREEITEM item, bool expanded) { nodes_.SetExpanded(item, expanded); }

  // Filling and refreshing.
  // Rebuilds the tree from the disk; remembers the task to select (profile "Frame"/"Active Set",
  // else the first task; 0 without tasks).
  void LoadAllTasks();
  HTREEITEM ActiveSetItem() const { return activeSetItem_; }
  // A task node; its backup-set folder is made when missing (a failure is reported and the node
  // added anyway).
  HTREEITEM AddTaskItem(const std::string& name, int sourceKind);
  // The same with the source kind read when the node's image is first asked for.
  HTREEITEM AddTaskItem(const std::string& name, std::function<int()> readSourceKind);
  // The catalog nodes of the catalogs the task's job file lists.
  void LoadTaskCatalogs(const std::string& name, HTREEITEM taskItem, const std::string& scriptPath);
  // The node of the listing's catalog under the task (0: the task of the selection), replacing
  // an idle node of the same catalog; 0 when that node has a run in progress. The listing stays
  // the caller's; its blocks move into the node's own.
  HTREEITEM AddCatalogItems(ArchiveListing& listing, HTREEITEM taskItem);
  // The task's catalogs loaded again; catalogs with a run in progress stay as they are.
  void RefreshTaskByScript(const std::string& taskName);
  // Every catalog node's text again from the "Full Path" setting, after it changed.
  void RefreshItemImages();

  // Expanding a catalog whose entries are in memory: a folder node for every folder its files
  // lie in. Expanding again adds only what is missing.
  void OnItemExpanding(HTREEITEM item);
  // The child of `parent` named `name`, made (a folder node of the catalog) when missing.
  HTREEITEM AddFolderItem(HTREEITEM parent, HTREEITEM catalogItem, const std::string& path, const std::string& name,
                          const std::shared_ptr<ArchiveListing>& listing);

  // Finding; names and paths compare without regard to case.
  HTREEITEM FindTaskItem(const std::string& name) const;
  HTREEITEM FindTaskItemByScript(const std::string& scriptPath) const;
  // The first catalog whose catalog path (FindCatalogByName) or file name (the others) matches,
  // searched under the task and then under every task after it.
  CCatalogItem* FindCatalogByName(HTREEITEM taskItem, const std::string& catalogPath) const;
  CCatalogItem* FindCatalogByPath(HTREEITEM taskItem, const std::string& catalogName) const;
  HTREEITEM FindCatalogItemByPath(HTREEITEM taskItem, const std::string& catalogName) const;
  // The catalog by path, under the task first (when given), then under every task.
  HTREEITEM FindCatalogItemByZifPath(const std::string& catalogPath, HTREEITEM taskItem) const;
  // The script of the first task (in tree order) of the source kind: empty when there is none or
  // its script file is missing.
  std::string FindTaskScriptByKind(int sourceKind) const;
  // The task names in tree order (empty: none), with each task's image when asked.
  std::vector<std::string> GetTaskNames(std::vector<int>* images = nullptr) const;

  // Selection and node accessors.
  // Selects the item: it becomes the item the commands act on; the preview pane shows its task's
  // event log, and while the main frame exists the status panes, the main window's title and the
  // file list (a task: the frame lists its options) follow it.
  void SelectItem(HTREEITEM item);
  // The main window's title: the selection's task and the record's last path part (no record:
  // no catalog).
  void UpdateMainWindowTitle(const CCatalogItem* record);
  HTREEITEM GetSelectedItem() const { return nodes_.Selection(); }
  HTREEITEM CurrentItem() const { return currentItem_; }
  // The record of the task above the selection; null without a selection.
  CCatalogItem* GetSelectedCatalogItem() const;
  // The record of the catalog on the selection's path; null for a task or no selection.
  CCatalogItem* GetSelectedItemRecord() const;
  // The script of the task above the current item; empty without one.
  std::string GetSelectedTaskScript() const;
  // The record of the catalog on the current item's path.
  CCatalogItem* GetCurrentCatalogRecord() const;
  bool IsCatalogItemBusy(HTREEITEM item) const;
  // The task's event-log window; 0 when the item has no record or the window is gone.
  platform::HWND GetItemExtra(HTREEITEM item) const;
  // The record of a node, shared: whoever keeps it keeps it alive.
  std::shared_ptr<CCatalogItem> GetRecord(HTREEITEM item) const { return nodes_.Record(item); }

  // Reset (keepTask) and delete of a task: every idle catalog's file and node go; a busy one is
  // reported and kept, as is one that cannot be deleted. Unless the task stays or a catalog was
  // kept, the task's backup-set folder, script, tray-menu entry and node go too; the file list
  // empties before the last task goes. Returns 1.
  int RemoveTaskCatalogs(HTREEITEM taskItem, bool keepTask);
  // The task script's file, then its "Tray Menu" entry; 0 (reported) when the file stays.
  int DeleteTaskScriptFile(const std::string& scriptPath);

  // Deletes a node and its children, leaving a sensible selection.
  void DeleteTreeItem(HTREEITEM item);

  // The node paths of the runs in progress, each followed by "|", in the order they started.
  std::string BusyList() const;

  // Commands on the current item (the ids of the tree's menus). A command runs only while its
  // enable rule holds; false for an id that is no command of the tree.
  bool IsCommandEnabled(platform::WPARAM id) const;
  bool OnCommand(platform::WPARAM id);
  // The item the commands act on: the selection, or for one context-menu command the node
  // that was right-clicked.
  void SetCurrentItem(HTREEITEM item) { currentItem_ = nodes_.Exists(item) ? item : 0; }
  // Where runs start (the program's task runner); without it nothing starts.
  void SetTaskStarter(TaskRunStarter starter) { startTask_ = std::move(starter); }
  // Whether mail can be sent; without it the mail command stays greyed.
  void SetMailAvailable(std::function<bool()> available) { mailAvailable_ = std::move(available); }
  // Without a display nobody sees the file list: selecting a catalog then leaves its entries
  // unread, and the commands that need them read them themselves.
  void SetReadsEntriesOnSelection(bool reads) { readsEntriesOnSelection_ = reads; }

  // Reset keeps the task with an empty history; delete removes it with its script, logs and
  // schedule. Asked first when `ask`; a busy task is reported and kept. 1 when done.
  int ResetTask(HTREEITEM item, bool ask);
  int DeleteTask(HTREEITEM item, bool ask);
  int ResetTaskByName(const std::string& name, bool ask);
  int DeleteTaskByName(const std::string& name, bool ask);
  // The log of the task a name or script path names, deleted silently when present.
  void DeleteTaskLog(const std::string& text);
  // The current task's log in the desktop's editor; a missing log is reported.
  void OpenTaskLog();
  void ShowProperties(HTREEITEM item);
  // Every task whose batch flag is set starts; returns how many were asked to start. In an
  // unattended or shut-down-when-done program each started run counts as pending and the
  // frame's exit timer starts.
  int RunBatchBackup();
  void FillTaskCheckList(std::vector<TaskCheckEntry>& list) const;
  // Every task's schedule removed from the schedulers and cleared in its script. Returns 0.
  int RemoveAllSchedules();
  // The restore wizard on a task or catalog node (0: the task above the current item); on an
  // archive file.
  void RestoreFromTree(HTREEITEM item);
  // Where the restore wizard runs; without it the commands say it is not there.
  void SetRestoreWizard(RestoreWizardLaunchers launchers) { restoreWizard_ = std::move(launchers); }
  void OnRestore(const std::string& archivePath, int format);
  // Where the catalog commands run; without a handler a command says it is not there.
  void SetCatalogCommands(CatalogCommandHandlers handlers) { catalogCommands_ = std::move(handlers); }
  const std::string& LastRestoreArchive() const { return lastRestoreArchive_; }

  // A double click: a task opens in the task wizard.
  void OnDblClk();
  // The selected task's name as "Frame"/"Active Set", for the next start.
  void SaveActiveSet() const;

  // Files dropped on a task join its sources (folders as "folder\*.*", links as their
  // targets, nothing twice); 1 when the script was written.
  int AddDroppedFiles(HTREEITEM taskItem, const std::vector<std::string>& names);

 private:
  struct BusyRun {
    std::string path;
    CCatalogItem* record;
    std::shared_ptr<CCatalogItem> pinned;  // the tree's own record, kept for the run
    int kind;
  };

  platform::LRESULT OnTaskStarting(CCatalogItem* record, int kind);
  platform::LRESULT OnTaskFinished(CCatalogItem* record, platform::LPARAM flags);
  platform::LRESULT OnAddCatalog(CCatalogItem* record);
  std::shared_ptr<CCatalogItem> OwnRecord(const CCatalogItem* record) const;
  HTREEITEM CatalogOnPath(HTREEITEM item) const;
  HTREEITEM TaskForScript(CCatalogItem& record);
  template <typename Match>
  HTREEITEM FindCatalogFrom(HTREEITEM taskItem, Match match) const;
  void OnNodeDeleted(HTREEITEM item);
  bool RemoveCatalog(HTREEITEM catalog, const std::string& taskFolder);
  void ReportNotRemoved(platform::UINT textId, const std::string& path);
  void ShowSelection(HTREEITEM item);
  void ShowRunState(const CCatalogItem& record, int kind);
  void SetStatusPane(int index, const std::string& text);
  std::string GetStatusPane(int index) const;
  bool IsIdleCatalog(const CCatalogItem* record, bool withEntryBlock) const;
  bool IsIdleTask(HTREEITEM item) const;
  // The catalog path of a run that keeps the task busy; null when none does.
  const std::string* BusyPathOfTask(const CCatalogItem& task) const;
  bool RemoveTask(HTREEITEM item, bool ask, bool keepTask);
  void ReportStandIn(const char* what) const;
  // A catalog command on the current item's catalog and task; false without its handler.
  bool RunCatalogCommand(const std::function<void(HTREEITEM catalogItem, HTREEITEM taskItem)>& handler);
  void PrepareBackup();

  platform::HWND mainFrame_;
  platform::HWND target_ = 0;
  std::function<void(int kind, int delta)> countRun_;
  TaskTreeOutputs outputs_;
  TaskTreeNodes nodes_;
  std::vector<BusyRun> busyRuns_;
  HTREEITEM currentItem_ = 0;
  HTREEITEM activeSetItem_ = 0;
  std::string lastRestoreArchive_;
  TaskRunStarter startTask_;
  RestoreWizardLaunchers restoreWizard_;
  CatalogCommandHandlers catalogCommands_;
  std::function<bool()> mailAvailable_;
  bool readsEntriesOnSelection_ = true;
};

}  // namespace harrowg9
