#pragma once
// The main frame as far as the start-up, the command texts and the runs need it: its window, the
// task tree, the command texts that arrive as WM_COPYDATA, the exit timer of an unattended
// process, the run messages (handed on to the task tree), the restore start, the messages of
// changed journals and task scripts, the two scheduler switches, the reload of a task a
// service-child run finished, and closing, which asks first while runs are going. The
// frame's views, ribbon and panes come later. An unattended process ends with the status of
// core/exit_status.h: 2 when its command text cannot be carried out, 1 when a run it asked for
// did not start, else the worst status its runs noted as they ended (4 for a run SIGTERM or
// SIGINT cut short); 4 when told to end before any run went. A text a second instance handed
// on answers that instance instead.
//
// The frame owns the task tree and the file list as models, keeps the seven status panes
// (it is the tree's and the list's StatusPaneSink), and routes every command of its command
// table (frame_commands.h) to the tree, the list or its own handler by the enable and check
// rules of IsCommandEnabled/IsCommandChecked.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "harrowg9/core/exit_status.h"
#include "harrowg9/preview/preview_hosting.h"
#include "harrowg9/shell/command_text.h"
#include "harrowg9/shell/frame_window.h"
#include "harrowg9/shell/task_runner.h"
#include "harrowg9/views/history_view.h"
#include "harrowg9/views/list_view.h"
#include "harrowg9/views/summary_view.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/wizards/task_wizard.h"
#include "platform/kernel/endpoint.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {

// The timer of an unattended process that ends it once no run is left; the frame also checks
// at once when the last counted run ends.
inline constexpr platform::UINT_PTR kExitTimerId = 150;
inline constexpr platform::UINT kExitTimerMilliseconds = 5000;
// A finished task whose run lock was held is refreshed again after this time.
inline constexpr platform::UINT_PTR kTaskUpdateTimerId = 151;
inline constexpr platform::UINT kTaskUpdateRetryMilliseconds = 500;
// Told to end, the process ends as soon as its cancelled runs are over.
inline constexpr platform::UINT kTerminationCheckMilliseconds = 100;
// A close asked for while a dialog's modal loop runs is tried again once the loop has unwound.
inline constexpr platform::UINT_PTR kCloseRetryTimerId = 152;
inline constexpr platform::UINT kCloseRetryMilliseconds = 50;

// The exit timer's clock: the platform's window timers, or a test's.
class FrameTimers {
 public:
  virtual ~FrameTimers() = default;
  virtual void Start(platform::HWND window, platform::UINT_PTR id, platform::UINT milliseconds) = 0;
  virtual void Stop(platform::HWND window, platform::UINT_PTR id) = 0;
};
FrameTimers& PlatformFrameTimers();

// The status bar's panes: 0 the main pane, 1-6 task, open file, files, sizes, ratio.
inline constexpr int kStatusPaneCount = 7;
// The tray icon's id, its tip's string and its menu.
inline constexpr platform::UINT kTrayIconId = 147;
// Messages of the tray icon to the frame (lParam: the mouse message).
inline constexpr platform::UINT kTrayNotification = platform::WM_USER;
// WM_SIZE's kind of a minimise.
inline constexpr platform::WPARAM kSizeMinimized = 1;
// OpenArchiveFile's flags.
inline constexpr int kOpenSelectItem = 0x1;
inline constexpr int kOpenExpandParent = 0x10;
inline constexpr int kOpenSilently = 0x100;

class CMainFrame : public StatusPaneSink {
 public:
  // Backups start through the frame's own task tree, or through the runner given (tests).
  explicit CMainFrame(FrameTimers& timers) : runner_(ownRunner_), timers_(timers) {}
  CMainFrame(TaskRunner& runner, FrameTimers& timers) : runner_(runner), timers_(timers) {}
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // Makes the window (hidden) and the task tree, and makes the window the process's main
  // window. False when no window could be made.
  bool Create(const FrameWindowFactory& factory);
  platform::HWND GetSafeHwnd() const { return window_ ? window_->Handle() : 0; }
  FrameWindow& Window() { return *window_; }
  CharrowgleamTreeView& TreeView() { return *tree_; }
  CharrowgleamListView& ListView() { return *list_; }
  CSummaryView& SummaryView() { return *summary_; }
  CHistoryView& HistoryView() { return *history_; }
  // What the preview dock shows and the preview commands act on.
  PreviewHosting& Preview() { return preview_; }

  // The line the splash screen shows while the tree loads catalogs; null: none.
  void SetSplashText(std::function<void(const std::string& text)> splashText);

  // Status panes 0-6; any other index changes nothing.
  void SetStatusPaneText(int index, const std::string& text) override;
  std::string GetStatusPaneText(int index) const override;

  // The command table's rules and routing (frame_commands.h). OnCommand runs a command only
  // while it is enabled; false for an id the frame does not route.
  bool IsCommandEnabled(platform::UINT id) const;
  bool IsCommandChecked(platform::UINT id) const;
  bool OnCommand(platform::UINT id);
  bool TrayIconShown() const { return trayShown_; }

  // Lists an archive and adds it to the task tree as a catalog (flags kOpen*); the new item, 0
  // when it could not be listed.
  platform::HTREEITEM OpenArchiveFile(const std::string& path, int flags);
  // The folder of the archive opened last.
  const std::string& GetLastOpenFolder() const { return lastOpenFolder_; }

  // The runs now going, read by the exit check and by closing (the application's count).
  void SetActiveRunCount(std::function<int()> activeRunCount) { activeRunCount_ = std::move(activeRunCount); }
  // Whether a display is open; without one an archive named on the command line is not restored
  // and a selected catalog's entries are not read for the file list nobody sees.
  void SetHasDisplay(bool hasDisplay) {
    hasDisplay_ = hasDisplay;
    if (tree_) tree_->SetReadsEntriesOnSelection(hasDisplay);
  }
  // Where the shell's open command goes (the application's DDE handler).
  void SetShellOpenHandler(std::function<void(std::string_view)> handler) { shellOpen_ = std::move(handler); }

  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);

  // The task wizards. Modes: 0 edit, 1 new (a given script is the starting point), 2 run now
  // without a wizard or question, 3 schedule only. An empty path is a new task.
  void OpenTaskWizard(const std::string& path, int mode, int shutdown);
  void OpenNewTaskWizard();
  // "Backup Container": the ticked tasks run at once, the computer shutting down after them
  // when the user asked for it.
  void RunBatchBackupCommand();
  void OpenTaskWizardForPath(const std::string& scriptPath);
  // The catalog commands on a catalog node and its task's node (backupsets/): the backup moved
  // (an empty path asks where to), an unfinished run's catalog rebuilt from its backup, a lost
  // or damaged catalog made again.
  void UpdateCatalog(platform::HTREEITEM catalogItem, platform::HTREEITEM taskItem, const std::string& newPath);
  void RepairIncompleteCatalog(platform::HTREEITEM catalogItem, platform::HTREEITEM taskItem);
  void RecreateCatalog(const std::shared_ptr<CCatalogItem>& catalog, const std::string& taskName);
  // A damaged archive of a compressed backup rebuilt by the zip engine.
  void RepairBackupSet(platform::HTREEITEM catalogItem, platform::HTREEITEM taskItem);
  // A disc backup's files compared with the digests its catalog keeps.
  void VerifyDiscBackupOffline(platform::HTREEITEM catalogItem, platform::HTREEITEM taskItem);
  // A backup set copied or moved to another folder, burnt or mailed (mode 0-3).
  void TransferBackupSet(platform::HTREEITEM catalogItem, platform::HTREEITEM taskItem, int mode);
  // A lost volume of a plain-copy backup on media written again from the originals.
  void RecreateBackupVolume(platform::HTREEITEM catalogItem, platform::HTREEITEM taskItem);
  // "Prepare Backup" for a task script; its analysis runs through the task runner.
  void PrepareBackup(platform::HWND owner, const std::string& scriptPath, platform::HTREEITEM taskItem);
  // The task packed into one export file; the command asks for the file's name first.
  void ExportTask(const std::string& taskName, const std::string& exportPath);
  void ExportTaskCommand(const std::string& taskName);
  // Tasks that come without the wizard's blank start (task_import_commands.cpp): an export file,
  // a preset (kinds of the preset commands, 9999 a template's), a template file, archives
  // opened into the tree (`names`: one path, or a folder, a NUL and NUL-ended file names), and
  // the presets of the first start.
  void OnImportTask();
  void CreatePresetTask(int interactive, int kind, const std::string& name, const std::string& sources,
                        const std::string& include, const std::string& exclude, int includeSubfolders);
  void CreateTaskFromTemplate();
  void OnFileOpen();
  platform::HTREEITEM OpenArchiveFiles(const std::string& names, bool quiet);
  platform::LRESULT CreateFirstRunPresets();
  // The "Scheduler" dialog over the task tree.
  void ShowScheduler();
  // The remote-server browser for the task of a tree item: its FTP login, the password asked
  // for when the task keeps none, then the browser window, modal.
  void BrowseRemoteServer(platform::HTREEITEM taskItem);

  // The program is told to end (SIGTERM, SIGINT): every run going is cancelled as its Cancel
  // button would, no shutdown follows, and the process ends as soon as no run is left, with the
  // status its runs noted (an unattended one that had no run going with status 4).
  void EndOnTermination();

 private:
  platform::LRESULT OnCopyData(const platform::COPYDATASTRUCT* data);
  // False when something the text asked for was not done.
  bool RunCommandText(const CommandTextRequest& request);
  int RunScript(const std::string& path, bool countPending);
  // In an unattended process, what the command text asked for was not done: the process ends
  // with `exitStatus` (1: a run did not start, 2: the text cannot be carried out) at least.
  void NoteUndoneRequest(int exitStatus = kExitFailed);
  // The refusal's line in the program log (and on standard error in an unattended process);
  // then NoteUndoneRequest.
  void ReportUndoneRequest(const std::string& text, int exitStatus = kExitFailed);
  // The quick-access toolbar and the summary view's columns, as the session leaves them.
  void SaveWindowState();
  void StartExitTimer();
  void OnExitCheck();
  int ExitStatus() const;
  void OnRestoreFromArchive(platform::WPARAM heapPath);
  void ShowInFront();
  // Reloads the tree items of the tasks a service-child run finished (UM_TASK_UPDATED).
  void RefreshUpdatedTasks();
  // The close path: false when the user (or the unattended answer) keeps runs going.
  bool MayClose();
  void Close(int exitStatus);
  void PostCommand(platform::WPARAM command);
  platform::LRESULT OnShowCatalog(platform::WPARAM taskItem, platform::LPARAM kind);
  platform::LRESULT OnTrayNotification(platform::WPARAM id, platform::LPARAM mouseMessage);
  void RefreshCatalogs();
  void ToggleTrayIcon();
  void ToggleShortcut(bool startMenu);
  // What is not built yet says so in a box and in the program log.
  void ReportNotAvailable(const std::string& label);
  // A command the tree handles, on the selected item.
  bool RouteToTree(platform::UINT id);
  // The runners give ID_WIZFINISH only for a finish, IDCANCEL otherwise (also when the script
  // cannot be loaded for editing or scheduling); `target` gets the destination back.
  int RunNewTaskWizard(CTaskJob& job, std::string& target, int edit);
  int RunEditTaskWizard(CTaskJob& job, std::string& target);
  int RunScheduleWizard(CTaskJob& job, std::string& target);
  int RunLoadedTaskWizard(TaskWizardVariant variant, CTaskJob& job, std::string& target);
  TaskWizardPageMakers TaskFinishMakers();
  void ShowNewTask(const CTaskJob& job);
  void OpenSelectedTaskWizard(int mode, int shutdown);
  void ImportTaskScript();
  // The commands of task_import_commands.cpp; false for any other id.
  bool HandleTaskImportCommand(platform::UINT id);
  // The preview dock's windows to the preview hosting, the tree and the file list.
  void ConnectPreview();

  TreeTaskRunner ownRunner_{*this};
  TaskRunner& runner_;
  FrameTimers& timers_;
  std::unique_ptr<FrameWindow> window_;
  std::unique_ptr<CharrowgleamTreeView> tree_;
  std::unique_ptr<CharrowgleamListView> list_;
  std::unique_ptr<CSummaryView> summary_;
  std::unique_ptr<CHistoryView> history_;
  PreviewHosting preview_;
  std::unique_ptr<ListPreviewPane> listPreview_;
  std::array<std::string, kStatusPaneCount> panes_;
  std::string lastOpenFolder_;
  bool trayShown_ = false;
  // Set for a run without the question; cleared when the task has a schedule and after each wizard.
  int runWithoutAsking_ = 0;
  std::function<int()> activeRunCount_;
  std::function<void(std::string_view)> shellOpen_;
  std::vector<std::string> updatedTasks_;
  bool taskUpdateTimerRunning_ = false;
  int undoneStatus_ = 0;
  bool hasDisplay_ = true;
  bool exitTimerRunning_ = false;
  // The exit status of a close put off until a dialog's modal loop has unwound.
  int closeStatus_ = 0;
  bool terminating_ = false;
  // The text being carried out came from a second instance; something of it was not done.
  bool forwarded_ = false;
  bool undoneNow_ = false;
  bool runsCut_ = false;
};

}  // namespace harrowg9
