/*
 * Joins the headless scheduler frame to a wx window, a tray icon and the prompts. Menu, tool bar
 * and tray choices arrive as designed command ids and meet in Run, which first asks CanRun; the
 * update handler asks the same CanRun, so what looks enabled is what gets carried out. Edit
 * commands pass on to the tree or the list. The window is held by a weak reference and can go
 * before this object does, so methods that may run later test it first. The document learns of the
 * views only once they exist, and forgets them before they go.
 */
#include "hgmsche/core/gui/scheduler_frame_window.h"

#include <wx/menu.h>

#include "common/resource_strings.h"
#include "hgmsche/core/gui/schedule_menus.h"
#include "hgmsche/core/gui/scheduler_tool_bar.h"
#include "hgmsche/core/help_contents.h"
#include "hgmsche/core/main_program_start.h"
#include "hgmsche/core/scheduler_folders.h"
#include "hgmsche/core/scheduler_messages.h"
#include "hgmsche/core/scheduler_state.h"
#include "hgmsche/core/task_process.h"
#include "hgmsche/core/tray_menu_scripts.h"
#include "platform/base/last_error.h"
#include "platform/kernel/window_messages.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/prompter.h"

namespace hgmsche {

namespace {

constexpr platform::UINT kTitleString = 57344;  // "Harrowgleam Scheduler"
constexpr platform::UINT kFileMenuString = 180;
constexpr platform::UINT kEditMenuString = 181;
constexpr platform::UINT kNoElevationString = 182;
constexpr platform::UINT kHelpMenuString = 183;
constexpr platform::UINT kNoHelpString = 184;
constexpr platform::UINT kElevationRefusedString = 185;
constexpr const char* kLocationSection = "Location";
constexpr int kDefaultPaneSize = 100;

int ProfileInt(const char* entry, int defaultValue) {
  return static_cast<int>(platform::GetProfileInt(kLocationSection, entry, defaultValue));
}

// One range spans both blocks of entries, so the backup-now ids must lie below the
// backup-and-shutdown ids, with no other command between them.
bool IsTrayEntry(int command) {
  return command >= ID_TRAY_BACKUP_NOW_FIRST && command < ID_TRAY_BACKUP_SHUTDOWN_FIRST + kTrayMenuEntries;
}

// The commands that the tree and the list carry out themselves. CanRun refuses an id that is
// neither listed here nor handled by name, so a new view command has to be added here too.
bool IsEditCommand(int command) {
  switch (command) {
    case ID_SCHED_CUT:
    case ID_SCHED_COPY:
    case ID_SCHED_PASTE:
    case ID_SCHED_REMOVE:
    case ID_SCHED_MOVE_UP:
    case ID_SCHED_MOVE_DOWN:
    case ID_SCHED_ADD:
    case ID_SCHED_PROPERTIES:
      return true;
    default:
      return false;
  }
}

}  // namespace

SchedulerFrameWindow::SchedulerFrameWindow(CSvDoc& document, TaskLauncher& launcher, RunTable::Clock clock)
    : CMainFrame(document, launcher, std::move(clock)),
      document_(document),
      window_(new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(LoadResString(kTitleString)))) {
  auto* menuBar = new wxMenuBar;
  // The menu bar takes ownership of each appended menu, hence the release; the frame in turn owns
  // the bar.
  menuBar->Append(MakeFileMenu().release(), wxString::FromUTF8(LoadResString(kFileMenuString)));
  menuBar->Append(MakeEditMenu().release(), wxString::FromUTF8(LoadResString(kEditMenuString)));
  menuBar->Append(MakeHelpMenu().release(), wxString::FromUTF8(LoadResString(kHelpMenuString)));
  window_->SetMenuBar(menuBar);
  CreateSchedulerToolBar(*window_);
  window_->CreateStatusBar(1);

  splitter_ = new wxSplitterWindow(window_.get(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_LIVE_UPDATE);
  // A minimum above zero also keeps the user from dragging the sash to the edge, which would
  // unsplit the window and lose a view.
  splitter_->SetMinimumPaneSize(20);
  tree_ = std::make_unique<CSvTreeView>(splitter_, document);
  list_ = std::make_unique<CSvListView>(splitter_, document);
  splitter_->SplitVertically(tree_->Control(), list_->Control(), ProfileInt("Pane Size", kDefaultPaneSize));
  // The two focus handlers remember the last active view for ListIsActive, since the focus may
  // have moved elsewhere by the time a command runs. Skip lets the control still handle the focus
  // itself.
  tree_->Control()->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    listActive_ = false;
    event.Skip();
  });
  list_->Control()->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    listActive_ = true;
    event.Skip();
  });

  window_->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
    const int command = CommandOf(event.GetId());
    // 0 means that the id is no designed command; Skip leaves the event to wx.
    if (command == 0) return event.Skip();
    Run(command);
  });
  window_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
    // A control's own update (the list and the tree have designed ids too) is no command: only
    // menu entries and tools follow the commands' rules. (wxDynamicCast casts down before it
    // checks the type, undefined for a menu's update.)
    const auto* window = dynamic_cast<const wxWindow*>(event.GetEventObject());
    if (window && window->GetId() == event.GetId()) return event.Skip();
    const int command = CommandOf(event.GetId());
    if (command == 0) return event.Skip();
    event.Enable(CanRun(command));
    if (command == ID_SCHED_ENABLE) event.Check(document_.IsRunning());
  });
  // The close box only hides the window: without a notification area nothing would be left to
  // show that the schedule stopped. File > Close and "/Quit" end the scheduler; a second start
  // shows the window again.
  window_->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // A close that cannot be vetoed really destroys the frame; the weak reference window_ then
    // turns null.
    if (!event.CanVeto()) return event.Skip();
    event.Veto();
    window_->Hide();
  });

  PlaceFromProfile();
  // Only now, because the ScheduleViews methods forward to tree_ and list_ without testing them.
  document.SetViews(this);

  // The handlers capture this object, so the destructor drops the tray before anything they use.
  // Tray choices go through Run and thus obey CanRun as the menus do.
  tray_ = MakeTrayIcon(
      {[this] { return MakeTrayMenu(); }, [this](int command) { Run(command); }, [this] { ShowWindow(); }});
  // The scheduler starts paused; the resume after the schedule file opened shows it running.
  if (TrayWish()) ShowTrayIcon(true);
}

SchedulerFrameWindow::~SchedulerFrameWindow() {
  // First, so that the document no longer calls views that are about to go.
  document_.SetViews(nullptr);
  tray_.reset();
  // With the window gone its controls are gone too, and there is no layout left to read.
  if (!window_) return;
  SaveLayout();
  // Deleted now, not at the next idle time: its handlers reach into this object and the views.
  delete window_.get();
}

void SchedulerFrameWindow::ShowWindow() {
  if (!window_) return;
  if (window_->IsIconized()) window_->Iconize(false);
  window_->Show();
  window_->Raise();
}

// "CX" and "CY" are the right and bottom edges, not a width and a height.
void SchedulerFrameWindow::PlaceFromProfile() {
  const int x = ProfileInt("X", 50);
  const int y = ProfileInt("Y", 70);
  // With the defaults the width is 620 - 50 = 570 and the height 380 - 70 = 310.
  window_->SetSize(x, y, ProfileInt("CX", 620) - x, ProfileInt("CY", 380) - y);
}

void SchedulerFrameWindow::SaveLayout() {
  // A maximised or minimised window has no useful place of its own, so the one stored earlier
  // stays. The pane and the columns are stored in either case.
  if (!window_->IsMaximized() && !window_->IsIconized()) {
    const wxRect place = window_->GetRect();
    platform::WriteProfileInt(kLocationSection, "X", place.GetLeft());
    platform::WriteProfileInt(kLocationSection, "Y", place.GetTop());
    // wxRect's right edge is the last pixel inside: x 50 and width 570 give 619, stored as 620,
    // from which PlaceFromProfile gets 570 again.
    platform::WriteProfileInt(kLocationSection, "CX", place.GetRight() + 1);
    platform::WriteProfileInt(kLocationSection, "CY", place.GetBottom() + 1);
  }
  platform::WriteProfileInt(kLocationSection, "Pane Size", splitter_->GetSashPosition());
  list_->SaveColumnWidths();
}

// Disabling the controls keeps the user from editing scripts and tasks during a run. The window is
// tested because the controls are its children and go with it.
void SchedulerFrameWindow::LockViews(bool locked) {
  if (!window_) return;
  tree_->Control()->Enable(!locked);
  list_->Control()->Enable(!locked);
}

void SchedulerFrameWindow::PauseScheduler() {
  CMainFrame::PauseScheduler();
  LockViews(false);
  // Modify would also put up an icon that is not shown, so a hidden one is left alone;
  // ShowTrayIcon picks the right picture when it returns. ResumeScheduler does the same.
  if (TrayWish() && tray_ && tray_->Shown()) TrayIconModify(*tray_, kPausedTrayIcon);
}

void SchedulerFrameWindow::ResumeScheduler() {
  CMainFrame::ResumeScheduler();
  LockViews(true);
  if (TrayWish() && tray_ && tray_->Shown()) TrayIconModify(*tray_, kRunningTrayIcon);
}

// Does nothing when the icon is already in the wanted state, so it may be called repeatedly; tray_
// must exist.
void SchedulerFrameWindow::ShowTrayIcon(bool shown) {
  if (shown && !tray_->Shown()) {
    TrayIconAdd(*tray_, CurrentTrayIcon());
  } else if (!shown && tray_->Shown()) {
    TrayIconDelete(*tray_);
  }
}

void SchedulerFrameWindow::ToggleTrayWish() {
  CMainFrame::ToggleTrayWish();
  ShowTrayIcon(TrayWish());
}

std::unique_ptr<wxMenu> SchedulerFrameWindow::MakeTrayMenu() const {
  // Read from the registry at each call, so a new menu has the current entries. The qualifier is
  // needed because the plain name would find this member instead of the free function.
  return hgmsche::MakeTrayMenu(EnumRegValueNames(platform::HKEY_CURRENT_USER, kTrayMenuKey));
}

void SchedulerFrameWindow::OnOpenMainProgram() { OpenMainProgram(); }

void SchedulerFrameWindow::OnBackupNow(int command) {
  // The distance from the first id is the entry's position, counted from 0: the first id gives 0,
  // the third 2. Empty parameters mean that nothing is started.
  const std::vector<std::string> parameters = TrayBackupParameters(command - ID_TRAY_BACKUP_NOW_FIRST, false);
  if (!parameters.empty()) OpenMainProgram(parameters);
}

void SchedulerFrameWindow::OnBackupAndShutdown(int command) {
  const std::vector<std::string> parameters = TrayBackupParameters(command - ID_TRAY_BACKUP_SHUTDOWN_FIRST, true);
  if (!parameters.empty()) OpenMainProgram(parameters);
}

void SchedulerFrameWindow::OnOpenMainProgramElevated() {
  if (RunElevated(GetMainProgramPath(), {}, GetModuleFolder(), Handle())) return;
  // Only a missing file is reported here; other failures pass without a message from this method.
  // The error is read at once, before another call can change it.
  if (platform::GetLastError() == platform::ERROR_FILE_NOT_FOUND)
    platform::MessageBox(0, LoadResString(kNoElevationString), LoadResString(kTitleString),
                         platform::MB_OK | platform::MB_ICONERROR);
}

platform::LRESULT SchedulerFrameWindow::WindowProc(platform::UINT message, platform::WPARAM wParam,
                                                  platform::LPARAM lParam) {
  if (message != WM_SCHED_ELEVATION_REFUSED) return CMainFrame::WindowProc(message, wParam, lParam);
  platform::MessageBox(0, LoadResString(kElevationRefusedString), LoadResString(kTitleString),
                       platform::MB_OK | platform::MB_ICONEXCLAMATION);
  return 0;
}

void SchedulerFrameWindow::OnHelpContents() {
  if (OpenHelpContents()) return;
  std::string text = LoadResString(kNoHelpString);
  // The string resource must hold a "%s", which the path takes the place of.
  text.replace(text.find("%s"), 2, HelpFilePath());
  platform::MessageBox(0, text, LoadResString(kTitleString), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The scheduler goes on without a visible window; "/Tray" brings the icon back.
void SchedulerFrameWindow::OnTrayClose() {
  // Toggled only when set, so that closing never turns the wish on. The base version flips the
  // wish alone; the icon is removed separately below.
  if (TrayWish()) CMainFrame::ToggleTrayWish();
  ShowTrayIcon(false);
  if (window_) window_->Hide();
}

void SchedulerFrameWindow::RefreshTaskStatus() { GetHeartbeat().Runs().RefreshTaskStatus(); }

platform::LRESULT SchedulerFrameWindow::OnStartPrompt(const char* text) {
  return RunPrompt(text, kStartPromptMode, 0);
}

// The runner hands over the low 32 bits of the last backup's time.
platform::LRESULT SchedulerFrameWindow::OnReminderPrompt(const char* text, platform::LPARAM lastRun) {
  // The unsigned cast keeps a value with its top bit set from turning negative: -1 becomes
  // 4294967295.
  return RunPrompt(text, kReminderPromptMode, static_cast<std::uint32_t>(lastRun));
}

platform::LRESULT SchedulerFrameWindow::RunPrompt(const char* text, int mode, ScheduleTime lastBackup) {
  // prompt_ stays set while the prompt waits, so it also marks the frame as busy to a request that
  // arrives meanwhile.
  if (prompt_) return 0;
  prompt_ = std::make_unique<CPromptWnd>(startPromptTimeout_);
  const int answer = prompt_->RunPrompt(text, mode, lastBackup);
  prompt_.reset();
  return answer;
}

bool SchedulerFrameWindow::ListIsActive() const {
  const wxWindow* focus = wxWindow::FindFocus();
  if (focus == list_->Control()) return true;
  if (focus == tree_->Control()) return false;
  // The focus is in neither control, or nowhere in the program. Before either view has had it,
  // this means the list.
  return listActive_;
}

bool SchedulerFrameWindow::CanRun(int command) const {
  switch (command) {
    case ID_SCHED_RESUME:
      // With no scripts there is nothing to run, so Resume stays disabled.
      return !document_.IsRunning() && document_.ScriptCount() > 0;
    case ID_SCHED_PAUSE:
      return document_.IsRunning();
    case ID_SCHED_ENABLE:
    case ID_SCHED_CLOSE:
    case ID_SCHED_HELP_CONTENTS:
    case ID_TRAY_OPEN_MAIN_PROGRAM:
    case ID_TRAY_CLOSE:
      return true;
    case ID_TRAY_OPEN_MAIN_PROGRAM_ELEVATED:
      return !TheSchedulerState().administrator;
    default:
      if (IsTrayEntry(command)) return true;
      if (!IsEditCommand(command)) return false;
      return ListIsActive() ? list_->CanRun(command) : tree_->CanRun(command);
  }
}

void SchedulerFrameWindow::Run(int command) {
  // Asked again here because a command need not come from an entry that the update handler has
  // disabled.
  if (!CanRun(command)) return;
  switch (command) {
    case ID_SCHED_RESUME:
      ResumeScheduler();
      break;
    case ID_SCHED_PAUSE:
      PauseScheduler();
      break;
    case ID_SCHED_ENABLE:
      document_.IsRunning() ? PauseScheduler() : ResumeScheduler();
      break;
    case ID_SCHED_CLOSE:
      // Goes to the frame's own message handling, not to the wx window, whose close handler would
      // only hide it.
      WindowProc(platform::WM_CLOSE, 0, 0);
      break;
    case ID_SCHED_HELP_CONTENTS:
      OnHelpContents();
      break;
    case ID_TRAY_OPEN_MAIN_PROGRAM:
      OnOpenMainProgram();
      break;
    case ID_TRAY_OPEN_MAIN_PROGRAM_ELEVATED:
      OnOpenMainProgramElevated();
      break;
    case ID_TRAY_CLOSE:
      OnTrayClose();
      break;
    default:
      if (IsTrayEntry(command)) {
        // The range is already checked, so one comparison tells the upper block from the lower.
        command >= ID_TRAY_BACKUP_SHUTDOWN_FIRST ? OnBackupAndShutdown(command) : OnBackupNow(command);
        break;
      }
      ListIsActive() ? list_->Run(command) : tree_->Run(command);
  }
}

}  // namespace hgmsche
