#pragma once
// The main frame as far as the start-up, the command texts and the runs need it: its window, the
// task tree, the command texts that arrive as WM_COPYDATA, the exit timer of an unattended
// process, the run messages (handed on to the task tree), the restore start, the messages of
// changed journals and task scripts, the two scheduler switches, the reload of a task a
// service-child run finished, and closing, which asks first while runs are going. The
// frame's views, ribbon and panes come later. An unattended process ends with the status of
// core/exit_status.h: 2 when its command text cannot be carried out, 1 when a run it asked for
// did not start, else the worst status its runs noted as they ended; 4 when SIGTERM cut it
// short. A text a second instance handed on answers that instance instead.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "harrowg9/core/exit_status.h"
#include "harrowg9/shell/command_text.h"
#include "harrowg9/shell/frame_window.h"
#include "harrowg9/shell/task_runner.h"
#include "harrowg9/views/task_tree_view.h"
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
// After SIGTERM the process ends as soon as its cancelled runs are over.
inline constexpr platform::UINT kTerminationCheckMilliseconds = 100;

// The exit timer's clock: the platform's window timers, or a test's.
class FrameTimers {
 public:
  virtual ~FrameTimers() = default;
  virtual void Start(platform::HWND window, platform::UINT_PTR id, platform::UINT milliseconds) = 0;
  virtual void Stop(platform::HWND window, platform::UINT_PTR id) = 0;
};
FrameTimers& PlatformFrameTimers();

class CMainFrame {
 public:
  // Backups start through the frame's own task tree, or through the runner given (tests).
  explicit CMainFrame(FrameTimers& timers) : runner_(ownRunner_), timers_(timers) {}
  CMainFrame(TaskRunner& runner, FrameTimers& timers) : runner_(runner), timers_(timers) {}
  ~CMainFrame();
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // Makes the window (hidden) and the task tree, and makes the window the process's main
  // window. False when no window could be made.
  bool Create(const FrameWindowFactory& factory);
  platform::HWND GetSafeHwnd() const { return window_ ? window_->Handle() : 0; }
  FrameWindow& Window() { return *window_; }
  CharrowgleamTreeView& TreeView() { return *tree_; }

  // The runs now going, read by the exit check and by closing (the application's count).
  void SetActiveRunCount(std::function<int()> activeRunCount) { activeRunCount_ = std::move(activeRunCount); }
  // Whether a display is open; without one an archive named on the command line is not restored.
  void SetHasDisplay(bool hasDisplay) { hasDisplay_ = hasDisplay; }
  // Where the shell's open command goes (the application's DDE handler).
  void SetShellOpenHandler(std::function<void(std::string_view)> handler) { shellOpen_ = std::move(handler); }

  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);

  // The program is told to end (SIGTERM): every run going is cancelled as its Cancel button
  // would, no shutdown follows, and the process ends as soon as no run is left, an unattended
  // one (or one whose runs were cut) with status 4.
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

  TreeTaskRunner ownRunner_{*this};
  TaskRunner& runner_;
  FrameTimers& timers_;
  std::unique_ptr<FrameWindow> window_;
  std::unique_ptr<CharrowgleamTreeView> tree_;
  std::function<int()> activeRunCount_;
  std::function<void(std::string_view)> shellOpen_;
  std::vector<std::string> updatedTasks_;
  bool taskUpdateTimerRunning_ = false;
  int undoneStatus_ = 0;
  bool hasDisplay_ = true;
  bool exitTimerRunning_ = false;
  bool terminating_ = false;
  // The text being carried out came from a second instance; something of it was not done.
  bool forwarded_ = false;
  bool undoneNow_ = false;
  bool runsCut_ = false;
};

}  // namespace harrowg9
