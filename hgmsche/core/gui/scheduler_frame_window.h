#pragma once
// The user scheduler's frame with its window: the headless frame's endpoint, requests and
// heartbeat, shown through a wx frame with a menu, a tool bar, a status bar and a splitter holding
// the script tree (left, "Location" "Pane Size" wide) and the task list. The window starts hidden; while the
// scheduler runs both views are locked. Its place, pane and column widths are kept in the profile.
#include <string>

#include <wx/frame.h>
#include <wx/splitter.h>
#include <wx/weakref.h>

#include "hgmsche/core/gui/prompt_window.h"
#include "hgmsche/core/gui/scheduler_tray_icon.h"
#include "hgmsche/core/gui/sv_list_view.h"
#include "hgmsche/core/gui/sv_tree_view.h"
#include "hgmsche/core/main_frame.h"
#include "hgmsche/core/scheduler_messages.h"

namespace hgmsche {

class SchedulerFrameWindow : public CMainFrame, public ScheduleViews {
 public:
  SchedulerFrameWindow(CSvDoc& document, TaskLauncher& launcher, RunTable::Clock clock = {});
  // Stores the window's place (unless maximised or minimised), the pane and the column widths.
  ~SchedulerFrameWindow() override;

  // Null once the window is gone.
  wxFrame* Window() const { return window_.get(); }
  CSvTreeView& Tree() { return *tree_; }
  CSvListView& List() { return *list_; }
  // Shown, restored when minimised, and raised: "/Show" and a double click on the tray icon.
  void ShowWindow();

  void PauseScheduler() override;
  void ResumeScheduler() override;

  // Whether a designed command applies now, and carrying it out, as the menus do: Edit commands
  // go to the view that has the focus, or had it last.
  bool CanRun(int command) const;
  void Run(int command);

  void ClearScriptTree() override { tree_->ClearScriptTree(); }
  void InsertScriptItem(const std::string& text, int image, bool topLevel) override {
    tree_->InsertScriptItem(text, image, topLevel);
  }
  void ExpandScriptRoot() override { tree_->ExpandScriptRoot(); }
  void SelectFirstScriptItem() override { tree_->SelectFirstScriptItem(); }
  void SelectScriptItem(int position) override { tree_->SelectScriptItem(position); }
  void SetScriptItemText(int position, const std::string& text) override { tree_->SetScriptItemText(position, text); }
  void DeleteScriptItem(int position) override { tree_->DeleteScriptItem(position); }
  void ClearTaskList() override { list_->ClearTaskList(); }
  void AddTaskRow(const std::string& text0, const std::string& text1, const std::string& text2, int position) override {
    list_->AddTaskRow(text0, text1, text2, position);
  }
  void DeleteTaskRow(int position) override { list_->DeleteTaskRow(position); }
  void SelectFirstTaskRow() override { list_->SelectFirstTaskRow(); }
  void SetTaskCell(int row, int column, const std::string& text) override { list_->SetTaskCell(row, column, text); }
  void RefreshTaskStatus() override;

  // The tray icon; shown while wanted ("/Tray" and the tray's Close take it away).
  TrayIcon& Tray() { return *tray_; }
  // The tray menu as a right click shows it.
  std::unique_ptr<wxMenu> MakeTrayMenu() const;

  // The run prompt while one is open, else null.
  CPromptWnd* Prompt() const { return prompt_.get(); }
  // How long a start prompt waits for an answer before the script starts.
  void SetStartPromptTimeout(std::chrono::milliseconds timeout) { startPromptTimeout_ = timeout; }

 protected:
  // The prompt window; a second prompt while one is open is answered 0 at once.
  platform::LRESULT OnStartPrompt(const char* text) override;
  platform::LRESULT OnReminderPrompt(const char* text, platform::LPARAM lastRun) override;
  void ToggleTrayWish() override;
  void ShowFrameWindow() override { ShowWindow(); }
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  platform::LRESULT RunPrompt(const char* text, int mode, ScheduleTime lastBackup);
  int CurrentTrayIcon() const { return document_.IsRunning() ? kRunningTrayIcon : kPausedTrayIcon; }
  void ShowTrayIcon(bool shown);
  void OnOpenMainProgram();
  // The main program backing up the tray entry of the command: "/B", or "/D" to shut down after.
  void OnBackupNow(int command);
  void OnBackupAndShutdown(int command);
  void OnOpenMainProgramElevated();
  // The help page, or a message saying it could not be opened.
  void OnHelpContents();
  void OnTrayClose();
  void PlaceFromProfile();
  void SaveLayout();
  void LockViews(bool locked);
  // The view with the focus, else the one that had it last.
  bool ListIsActive() const;

  CSvDoc& document_;
  wxWeakRef<wxFrame> window_;
  wxSplitterWindow* splitter_;
  std::unique_ptr<CSvTreeView> tree_;
  std::unique_ptr<CSvListView> list_;
  bool listActive_ = true;
  std::unique_ptr<CPromptWnd> prompt_;
  std::unique_ptr<TrayIcon> tray_;
  std::chrono::milliseconds startPromptTimeout_ = CPromptWnd::kStartTimeout;
};

}  // namespace hgmsche
