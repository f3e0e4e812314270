#include "harrowg9/shell/main_frame.h"

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/pending_runs.h"
#include "common/preview_host.h"
#include "common/resource_strings.h"
#include "common/run_power.h"
#include "controls/prepare_backup_window.h"
#include "harrowg9/core/exit_status.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "common/text_compare.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/runner/extract_wizard_data.h"
#include "harrowg9/runner/start_restore_request.h"
#include "harrowg9/scheduling/scheduler_links.h"
#include "harrowg9/shell/dde_command.h"
#include "harrowg9/shell/hosted_list_preview_pane.h"
#include "harrowg9/shell/default_options_sheet.h"
#include "harrowg9/shell/viewer_settings_block.h"
#include "harrowg9/tasks/run_lock.h"
#include "harrowg9/wizards/restore_wizard.h"
#include "harrowg9/wizards/task_options_listing.h"
#include "platform/base/display_path.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kArchiveMissingText = 65406;
constexpr platform::UINT kOneTaskActiveText = 65300;
constexpr platform::UINT kTasksActiveText = 65301;

class WindowTimers : public FrameTimers {
 public:
  void Start(platform::HWND window, platform::UINT_PTR id, platform::UINT milliseconds) override {
    platform::SetTimer(window, id, milliseconds);
  }
  void Stop(platform::HWND window, platform::UINT_PTR id) override { platform::KillTimer(window, id); }
};

// The panes' first texts.
constexpr platform::UINT kPaneTexts[kStatusPaneCount] = {65359, 65072, 65051, 65052, 65053, 65054, 65055};

const std::vector<platform::UINT> kFrameMessages = {
    platform::WM_COPYDATA,   platform::WM_COMMAND,   platform::WM_TIMER, platform::WM_CLOSE,
    platform::WM_SIZE,       kTrayNotification,      UM_SHOW_CATALOG,    UM_GET_SELECTED_ITEM,
    WM_PREVIEW_RELAYOUT,
    UM_SELECT_TREE_ITEM,     UM_BRING_TO_FRONT,      UM_RESTORE_FROM_ARCHIVE,
    UM_FIRST_RUN,            UM_TASK_STARTING,       UM_TASK_FINISHED,
    UM_ADD_CATALOG,          UM_HISTORY_CHANGED,     UM_TASK_SCRIPT_CHANGED,
    UM_START_RESTORE_REQUEST, UM_PENDING_RUNS_ENDED,  UM_TASK_UPDATED,
    UM_OPEN_ARCHIVE_FILE};

bool ExtensionIs(const std::string& path, const char* extension) {
  return EqualsIgnoringCase(GetFileExtensionPart(path), extension);
}

}  // namespace

FrameTimers& PlatformFrameTimers() {
  static WindowTimers timers;
  return timers;
}

bool CMainFrame::Create(const FrameWindowFactory& factory) {
  window_ = factory(kFrameMessages, [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
  });
  if (!window_ || window_->Handle() == 0) return false;
  RecordSystemSchedulerState();
  tree_ = std::make_unique<CharrowgleamTreeView>(window_->Handle());
  list_ = std::make_unique<CharrowgleamListView>(tree_.get(), this);
  list_->SetMainFrame(window_->Handle());
  list_->SetOwnerWindow(window_->Handle());
  list_->SetTaskOptionsLister(ListTaskOptions);
  summary_ = std::make_unique<CSummaryView>(tree_.get());
  summary_->SetTaskWizard([this](const std::string& script, int mode) { OpenTaskWizard(script, mode, 0); });
  history_ = std::make_unique<CHistoryView>();
  // A chosen run shows its task on the right, as choosing the task in the tree does.
  history_->SetTaskShower([this](const std::string& name) {
    if (const platform::HTREEITEM task = tree_->FindTaskItem(name)) tree_->SelectItem(task);
  });
  SetSplashText(nullptr);
  for (int pane = 0; pane < kStatusPaneCount; ++pane) SetStatusPaneText(pane, LoadResString(kPaneTexts[pane]));
  tree_->SetTaskStarter([this](const std::string& script, PendingRunToken pendingRun) {
    return runner_.RunTaskScript(script, 0, 0, 1, std::move(pendingRun));
  });
  MainWindowHandle = window_->Handle();
  const platform::HWND frameWindow = window_->Handle();
  CharrowgleamTreeView* tree = tree_.get();
  tree_->SetRestoreWizard(
      {[tree, frameWindow](platform::HTREEITEM task, std::unique_ptr<TaskScriptInfo> info, const std::string& script,
                           std::shared_ptr<CCatalogItem> catalog) {
         RunRestoreWizardOnTree({tree, frameWindow, task}, std::move(info), script, tree->Nodes().Text(task),
                                std::move(catalog));
       },
       [tree, frameWindow](std::shared_ptr<ArchiveListing> listing, const std::string& path, int format) {
         RunRestoreWizardOnArchive({tree, frameWindow, 0}, std::move(listing), path, format);
       }});
  CatalogCommandHandlers catalogCommands;
  catalogCommands.updateCatalog = [this](platform::HTREEITEM catalog, platform::HTREEITEM task) {
    UpdateCatalog(catalog, task, {});
  };
  catalogCommands.repairIncompleteCatalog = [this](platform::HTREEITEM catalog, platform::HTREEITEM task) {
    RepairIncompleteCatalog(catalog, task);
  };
  catalogCommands.repairBackupSet = [this](platform::HTREEITEM catalog, platform::HTREEITEM task) {
    RepairBackupSet(catalog, task);
  };
  catalogCommands.verifyDiscBackup = [this](platform::HTREEITEM catalog, platform::HTREEITEM task) {
    VerifyDiscBackupOffline(catalog, task);
  };
  catalogCommands.transferBackupSet = [this](platform::HTREEITEM catalog, platform::HTREEITEM task, int mode) {
    TransferBackupSet(catalog, task, mode);
  };
  catalogCommands.recreateBackupVolume = [this](platform::HTREEITEM catalog, platform::HTREEITEM task) {
    RecreateBackupVolume(catalog, task);
  };
  catalogCommands.exportTask = [this](const std::string& task) { ExportTaskCommand(task); };
  catalogCommands.recreateCatalog = [this](const std::shared_ptr<CCatalogItem>& catalog, const std::string& task) {
    RecreateCatalog(catalog, task);
  };
  tree_->SetCatalogCommands(std::move(catalogCommands));
  SetPrepareBackupOpener([this](platform::HWND owner, const std::string& script, platform::HTREEITEM task) {
    PrepareBackup(owner, script, task);
  });
  SetPendingRunsEndedHandler([frameWindow] { platform::PostMessage(frameWindow, UM_PENDING_RUNS_ENDED, 0, 0); });
  // The viewer library's dialogs are owned by the frame from now on.
  if (ViewerSettingsBlock* settings = PreviewHost().settings) settings->OwnerWindow = window_->Handle();
  FrameViewModels views;
  views.tree = tree_.get();
  views.list = list_.get();
  views.summary = summary_.get();
  views.history = history_.get();
  views.isEnabled = [this](platform::UINT id) { return IsCommandEnabled(id); };
  views.isChecked = [this](platform::UINT id) { return IsCommandChecked(id); };
  window_->ShowViews(views);
  // The look the application read from the profile; the profile already holds it.
  window_->ApplyLook(ApplicationLook);
  ConnectPreview();
  return true;
}

void CMainFrame::ConnectPreview() {
  preview_.SetWindows(window_->PreviewPaneWindows());
  if (preview_.Windows() == nullptr) return;
  listPreview_ = std::make_unique<HostedListPreviewPane>(preview_);
  list_->SetPreviewPane(listPreview_.get());
  SetSplashText(nullptr);
}

void CMainFrame::SetSplashText(std::function<void(const std::string& text)> splashText) {
  // Before the window and views exist (or when they could not be made) there is nothing to tell.
  if (!tree_ || !list_) return;
  TaskTreeOutputs outputs;
  outputs.statusPanes = this;
  outputs.fileList = list_->GetSafeHwnd();
  outputs.splashText = std::move(splashText);
  outputs.commentDialog = [this](const std::shared_ptr<CCatalogItem>& catalog) { window_->ShowCommentDialog(catalog); };
  outputs.browseRemoteServer = [this](platform::HTREEITEM task) { BrowseRemoteServer(task); };
  outputs.propertiesDialog = [this](const std::shared_ptr<CCatalogItem>& node) {
    return window_->ShowPropertiesDialog(node, ListTaskOptions);
  };
  outputs.previewPane = window_->PreviewPaneHandle();
  outputs.createEventLog = [this] { return window_->CreateEventLog(); };
  tree_->SetOutputs(std::move(outputs));
}

CMainFrame::~CMainFrame() {
  // The tree's outputs point here: the tree goes before the panes it writes.
  if (tree_) tree_->SetOutputs(TaskTreeOutputs());
  if (list_) list_->SetPreviewPane(nullptr);
  preview_.SetWindows(nullptr);
  if (window_) SetPendingRunsEndedHandler(nullptr);
  if (window_) SetPrepareBackupOpener(nullptr);
  if (window_ && MainWindowHandle == window_->Handle()) MainWindowHandle = 0;
  // The window's views show the models: they go first.
  if (window_) window_->Destroy();
}

platform::LRESULT CMainFrame::WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  switch (message) {
    case platform::WM_COPYDATA:
      return OnCopyData(reinterpret_cast<const platform::COPYDATASTRUCT*>(lParam));
    case platform::WM_COMMAND:
      OnCommand(static_cast<platform::UINT>(wParam & 0xFFFF));
      return 0;
    case platform::WM_SIZE:
      // With the tray icon shown a minimised window leaves the task bar: the icon brings it back.
      if (wParam == kSizeMinimized && trayShown_) window_->Show(false);
      return 0;
    case kTrayNotification:
      return OnTrayNotification(wParam, lParam);
    case UM_SHOW_CATALOG:
      return OnShowCatalog(wParam, lParam);
    case UM_GET_SELECTED_ITEM:
      return reinterpret_cast<platform::LRESULT>(tree_->GetSelectedCatalogItem());
    case WM_PREVIEW_RELAYOUT:
      tree_->WindowProc(message, wParam, lParam);
      return 1;
    case platform::WM_CLOSE:
      if (MayClose()) Close(ExitStatus());
      return 0;
    case platform::WM_TIMER:
      if (wParam == kExitTimerId) OnExitCheck();
      if (wParam == kTaskUpdateTimerId) RefreshUpdatedTasks();
      if (wParam == kCloseRetryTimerId) {
        timers_.Stop(GetSafeHwnd(), kCloseRetryTimerId);
        Close(closeStatus_);
      }
      return 0;
    // The timer's check at once, so the process ends with its last run rather than a tick later.
    case UM_PENDING_RUNS_ENDED:
      if (exitTimerRunning_) OnExitCheck();
      return 0;
    case UM_SELECT_TREE_ITEM:
      tree_->SelectItem(static_cast<platform::HTREEITEM>(lParam));
      return 1;
    case UM_TASK_STARTING:
    case UM_TASK_FINISHED:
    case UM_ADD_CATALOG:
      return tree_->WindowProc(message, wParam, lParam);
    // The summary and history views read the path during the call; the frame frees it.
    case UM_HISTORY_CHANGED:
    case UM_TASK_SCRIPT_CHANGED:
      if (const std::unique_ptr<std::string> path = platform::TakeOwned<std::string>(wParam)) {
        const auto shown = reinterpret_cast<platform::WPARAM>(path.get());
        platform::SendMessage(summary_->GetSafeHwnd(), message, shown, 0);
        platform::SendMessage(history_->GetSafeHwnd(), message, shown, 0);
      }
      return 1;
    case UM_START_RESTORE_REQUEST:
      return StartRestoreRequest(*tree_, GetSafeHwnd(), reinterpret_cast<ExtractWizardData*>(wParam),
                                 reinterpret_cast<CCatalogItem*>(lParam));
    case UM_FIRST_RUN:
      return CreateFirstRunPresets();
    case UM_OPEN_ARCHIVE_FILE:
      if (wParam != 0) OpenArchiveFile(*reinterpret_cast<const std::string*>(wParam), static_cast<int>(lParam));
      return 1;
    case UM_BRING_TO_FRONT:
      ShowInFront();
      return 0;
    case UM_RESTORE_FROM_ARCHIVE:
      OnRestoreFromArchive(wParam);
      return 0;
    case UM_TASK_UPDATED:
      if (const std::unique_ptr<std::string> name = platform::TakeOwned<std::string>(wParam)) {
        updatedTasks_.push_back(*name);
        RefreshUpdatedTasks();
      }
      return 0;
    default:
      return 0;
  }
}

platform::LRESULT CMainFrame::OnCopyData(const platform::COPYDATASTRUCT* data) {
  if (data == nullptr || data->lpData == nullptr) {
    UnattendedFlag = 0;
    ShowInFront();
    return 1;
  }
  if (data->dwData == kShellOpenCommandData) {
    if (shellOpen_) shellOpen_(CommandTextBytes(data->lpData, data->cbData));
    return 1;
  }
  const CommandTextRequest request = ParseCommandText(data->lpData, data->cbData);
  if (request.form == CommandTextForm::Plain && ExtensionIs(request.path, "hgz")) {
    WriteProgramLog("Harrowgleam started by scheduler");
    // The restore wizard is a window: without a display nobody could go through it.
    if (!hasDisplay_) {
      ReportUndoneRequest(
          "Restoring from " + platform::ToDisplayPath(request.path) + " needs a display; nothing is restored",
          kExitBadCommandLine);
      if (UnattendedFlag) PostCommand(ID_START_EXIT_TIMER);
      return 1;
    }
    window_->BringToForeground();
    platform::PostOwned(GetSafeHwnd(), UM_RESTORE_FROM_ARCHIVE, std::make_unique<std::string>(request.path), 0);
    return 0;
  }
  forwarded_ = data->dwData == kForwardedCommandData;
  const bool done = RunCommandText(request);
  forwarded_ = false;
  return done || data->dwData != kForwardedCommandData ? 1 : kForwardedRunNotStarted;
}

bool CMainFrame::RunCommandText(const CommandTextRequest& request) {
  const bool undoneBefore = undoneNow_;
  undoneNow_ = false;
  switch (request.form) {
    case CommandTextForm::ShowWindow:
      break;
    case CommandTextForm::Backup:
      if (request.shutdownWhenDone) {
        ShutdownWhenDoneFlag = 1;
        UnattendedFlag = 1;
      }
      if (request.batch) {
        if (tree_->RunBatchBackup() == 0) ReportUndoneRequest("Batch backup: no task is ticked for the batch");
      } else if (request.scripts.empty()) {
        ReportUndoneRequest("Nothing to back up: no quoted task script follows /B");
      } else {
        for (const std::string& script : request.scripts) RunScript(script, UnattendedFlag != 0);
      }
      if (UnattendedFlag) PostCommand(ID_START_EXIT_TIMER);
      break;
    case CommandTextForm::Shutdown:
      ShutdownWhenDoneFlag = 1;
      UnattendedFlag = 1;
      if (!request.scripts.empty()) RunScript(request.scripts.front(), true);
      PostCommand(ID_START_EXIT_TIMER);
      break;
    case CommandTextForm::Quit:
      PostCommand(ID_APP_EXIT);
      break;
    case CommandTextForm::Plain:
      WriteProgramLog("Harrowgleam started by scheduler");
      if (ExtensionIs(request.path, "hgs")) RunScript(request.path, UnattendedFlag != 0);
      if (UnattendedFlag) PostCommand(ID_START_EXIT_TIMER);
      break;
    case CommandTextForm::Rejected:
      ReportUndoneRequest("Command text refused: " + request.reason, kExitBadCommandLine);
      if (UnattendedFlag) PostCommand(ID_START_EXIT_TIMER);
      break;
  }
  const bool done = !undoneNow_;
  undoneNow_ = undoneBefore;
  return done;
}

// The count goes up before the run starts, so a run that ends at once cannot take it below
// what is still pending; a run that does not start gives it back with its token.
int CMainFrame::RunScript(const std::string& path, bool countPending) {
  PendingRunToken token = countPending ? CountPendingRun() : PendingRunToken();
  const int started = runner_.RunTaskScript(path, 0, 0, 0, std::move(token));
  if (!started) NoteUndoneRequest();
  return started;
}

// Whoever started an unattended process reads why on its standard error too.
void CMainFrame::ReportUndoneRequest(const std::string& text, int exitStatus) {
  if (UnattendedFlag && !forwarded_) {
    ReportUnattendedFailure(text);
  } else {
    WriteProgramLog(text);
  }
  NoteUndoneRequest(exitStatus);
}

void CMainFrame::NoteUndoneRequest(int exitStatus) {
  undoneNow_ = true;
  // A second instance's text is answered to it instead. A text that cannot be carried out says
  // more than a run that did not start.
  if (UnattendedFlag && !forwarded_ && exitStatus > undoneStatus_) undoneStatus_ = exitStatus;
}

void CMainFrame::EndOnTermination() {
  if (terminating_) return;
  terminating_ = true;
  ShutdownWhenDoneFlag = 0;
  const int activeRuns = activeRunCount_ ? activeRunCount_() : 0;
  runsCut_ = activeRuns > 0 || PendingRunCount() > 0;
  WriteProgramLog("Harrowgleam is told to end; the runs going are cancelled");
  // Saved first: a run that does not end within the grace period ends the process without the
  // close path.
  SaveWindowState();
  CancelEveryRun();
  StartExitTimer();
}

void CMainFrame::OnExitCheck() {
  const int activeRuns = activeRunCount_ ? activeRunCount_() : 0;
  if (PendingRunCount() > 0 || activeRuns > 0) return;
  timers_.Stop(GetSafeHwnd(), kExitTimerId);
  exitTimerRunning_ = false;
  if (RunFailureFlag.exchange(0) != 0 || terminating_) {
    ShutdownWhenDoneFlag = 0;
  } else if (ShutdownWhenDoneFlag) {
    ShutDownComputer();
  }
  if (UnattendedFlag || ShutdownWhenDoneFlag || terminating_) {
    WriteProgramLog("Harrowgloam Exit");
    PostCommand(ID_APP_EXIT);
  }
}

// A run that did not start is the command text's failure; the runs that did report how they went.
int CMainFrame::ExitStatus() const {
  // Told to end while no run was going: what was asked was not carried out.
  if (terminating_ && UnattendedFlag && !runsCut_) return kExitRunFailed;
  if (undoneStatus_ != 0) return undoneStatus_;
  // The runs going were cancelled and each noted how it ended, as its log and journal record say:
  // a cut one failed; one whose backup had already taken the old one's place kept its records.
  if (terminating_ && runsCut_) return WorstRunExitStatus();
  return UnattendedFlag ? WorstRunExitStatus() : kExitDone;
}

void CMainFrame::OnRestoreFromArchive(platform::WPARAM heapPath) {
  const std::unique_ptr<std::string> path = platform::TakeOwned<std::string>(heapPath);
  if (!path) return;
  if (GetPathKind(*path) != PATH_FILE) {
    platform::MessageBox(GetSafeHwnd(),
                         FormatResourceString(kArchiveMissingText, platform::ToDisplayPath(*path).c_str()),
                         LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONERROR);
  } else {
    tree_->OnRestore(*path, 1);
  }
  // Started on the archive, the process has no window of its own to go back to: it ends once the
  // wizard has closed and its restore is over, as any unattended start does.
  if (UnattendedFlag) PostCommand(ID_START_EXIT_TIMER);
}

// A task whose run lock another run holds is tried again later: the main thread never waits on
// a run's lock.
void CMainFrame::RefreshUpdatedTasks() {
  std::vector<std::string> busy;
  for (const std::string& name : updatedTasks_) {
    if (IsTaskLocked(name, 1) || !LockTask(name, 1, 0)) {
      busy.push_back(name);
      continue;
    }
    tree_->RefreshTaskByScript(name);
    UnlockTask(name, 1);
  }
  updatedTasks_ = std::move(busy);
  if (updatedTasks_.empty() && taskUpdateTimerRunning_) {
    timers_.Stop(GetSafeHwnd(), kTaskUpdateTimerId);
    taskUpdateTimerRunning_ = false;
  } else if (!updatedTasks_.empty() && !taskUpdateTimerRunning_) {
    timers_.Start(GetSafeHwnd(), kTaskUpdateTimerId, kTaskUpdateRetryMilliseconds);
    taskUpdateTimerRunning_ = true;
  }
}

void CMainFrame::ShowInFront() {
  window_->Show(true);
  window_->BringToForeground();
}

// Runs going on are cut only when the user says so; an unattended process answers No and ends
// by its exit timer once they are over.
bool CMainFrame::MayClose() {
  const int activeRuns = activeRunCount_ ? activeRunCount_() : 0;
  if (activeRuns <= 0) return true;
  platform::MessageBoxRequest question;
  question.owner = GetSafeHwnd();
  question.text = activeRuns == 1 ? LoadResString(kOneTaskActiveText)
                                  : FormatResourceString(kTasksActiveText, static_cast<unsigned long>(activeRuns));
  question.caption = LoadResString(kApplicationTitle);
  question.type = platform::MB_YESNO | platform::MB_ICONQUESTION;
  question.unattendedAnswer = platform::IDNO;
  if (platform::CurrentPrompter()->MessageBox(question) == platform::IDYES) return true;
  if (UnattendedFlag) StartExitTimer();
  return false;
}

void CMainFrame::SaveWindowState() {
  if (window_) window_->SaveRibbonState();
  if (summary_) platform::SendMessage(summary_->GetSafeHwnd(), UM_SAVE_VIEW_STATE, 0, 0);
}

void CMainFrame::Close(int exitStatus) {
  if (!window_) return;
  // A dialog open over the window (the tray's Exit, SIGTERM, an unattended end) is cancelled
  // first: destroyed under its own loop it would use the window and the views after they went.
  if (window_->CancelModalDialogs()) {
    closeStatus_ = exitStatus;
    timers_.Start(GetSafeHwnd(), kCloseRetryTimerId, kCloseRetryMilliseconds);
    return;
  }
  const platform::HWND window = window_->Handle();
  if (MainWindowHandle == window) MainWindowHandle = 0;
  SaveWindowState();
  // A playing preview stops and its file goes before the windows do.
  preview_.ClosePreviewWindows();
  window_->Destroy();
  // No library dialog may be owned by the window that is gone.
  if (ViewerSettingsBlock* settings = PreviewHost().settings) {
    if (settings->OwnerWindow == window) settings->OwnerWindow = 0;
    FreeViewerPrinterHandles(*settings);
  }
  platform::PostQuitMessage(exitStatus);
}

// Runs that ended before the timer started gave their count back already: nothing else would
// check before the first tick.
void CMainFrame::StartExitTimer() {
  timers_.Start(GetSafeHwnd(), kExitTimerId, terminating_ ? kTerminationCheckMilliseconds : kExitTimerMilliseconds);
  exitTimerRunning_ = true;
  if (PendingRunCount() == 0) OnExitCheck();
}

void CMainFrame::PostCommand(platform::WPARAM command) { platform::PostMessage(GetSafeHwnd(), platform::WM_COMMAND, command, 0); }

}  // namespace harrowg9
