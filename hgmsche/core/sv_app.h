#pragma once
// The scheduler's start and end: the switches and mode, the log, the one instance per user and
// mode, the empty document and its frame, and the schedule file and the scheduler's resume. The
// main program's requests reach the frame through its window class's endpoint, in system mode
// from every local user, each request carrying the uid of the user who sent it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hgmsche/core/main_frame.h"
#include "hgmsche/core/sv_doc.h"
#include "hgmsche/core/task_process.h"
#include "platform/base/win_types.h"

namespace hgmsche {

// The exit code of a scheduler that refused to start (a second instance ends with 0).
inline constexpr int kStartRefusedExitCode = 1;

class CSvApp {
 public:
  // Makes the frame: the windowed one in user mode with a display, else the headless one.
  using FrameFactory = std::function<std::unique_ptr<CMainFrame>(CSvDoc& document, TaskLauncher& launcher)>;

  CSvApp() = default;
  CSvApp(const CSvApp&) = delete;
  CSvApp& operator=(const CSvApp&) = delete;

  // TRUE to run the loop; FALSE to end at once: a second instance of the mode, or a runtime
  // folder another user could have made (said on stderr and in the log).
  platform::BOOL InitInstance(const std::vector<std::string>& arguments, const FrameFactory& makeFrame = {});
  // Saves a modified document (the loop may have ended without a close) and returns the loop's
  // exit code, or kStartRefusedExitCode after a start that was refused.
  int ExitInstance(int loopExitCode);

  CSvDoc& Document() { return document_; }
  CMainFrame* Frame() { return frame_.get(); }

 private:
  CSvDoc document_;
  ProcessLauncher launcher_;
  std::unique_ptr<CMainFrame> frame_;
  bool startRefused_ = false;
};

}  // namespace hgmsche
