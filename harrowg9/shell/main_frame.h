#pragma once
// The main frame as far as the start-up, the command texts and the runs need it: its window, the
// task tree, the command texts that arrive as WM_COPYDATA, the exit timer of an unattended
// process, the run messages (handed on to the task tree), the restore start, the messages of
// changed journals and task scripts, and closing, which asks first while runs are going. The
// frame's views, ribbon and panes come later. An unattended process ends with the status of
// core/exit_status.h: 1 when a run its command text asked for did not start, else the worst
// status its runs noted as they ended.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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
  // Where the shell's open command goes (the application's DDE handler).
  void SetShellOpenHandler(std::function<void(std::string_view)> handler) { shellOpen_ = std::move(handler); }

  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);

 private:
  platform::LRESULT OnCopyData(const platform::COPYDATASTRUCT* data);
  void RunCommandText(const CommandTextRequest& request);
  int RunScript(const std::string& path, bool countPending);
  // In an unattended process, what the command text asked for was not done.
  void NoteUndoneRequest();
  void StartExitTimer();
  void OnExitCheck();
  int ExitStatus() const;
  void OnRestoreFromArchive(platform::WPARAM heapPath);
  void ShowInFront();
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
  bool requestUndone_ = false;
  bool exitTimerRunning_ = false;
};

}  // namespace harrowg9
