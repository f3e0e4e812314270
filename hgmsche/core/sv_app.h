#pragma once
// The scheduler's start and end: the switches and mode, the log, the one instance per user and
// mode, the empty document and its frame, the schedule file and the scheduler's resume, and in
// system mode the server side of the queue "HGM9SenS" through which the main program sends its
// requests, with its reader thread.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/xqueue.h"
#include "hgmsche/core/main_frame.h"
#include "hgmsche/core/sv_doc.h"
#include "hgmsche/core/task_process.h"
#include "platform/base/win_types.h"

namespace hgmsche {

inline constexpr const char* kServerQueueName = "HGM9SenS";
inline constexpr platform::DWORD kServerQueueBlocks = 1024;
inline constexpr platform::DWORD kServerQueueBlockSize = 1024;

class CSvApp {
 public:
  // Makes the frame: the windowed one in user mode with a display, else the headless one.
  using FrameFactory = std::function<std::unique_ptr<CMainFrame>(CSvDoc& document, TaskLauncher& launcher)>;

  CSvApp() = default;
  ~CSvApp() { StopQueueReader(); }
  CSvApp(const CSvApp&) = delete;
  CSvApp& operator=(const CSvApp&) = delete;

  // TRUE to run the loop; FALSE to end at once (a second instance of the mode).
  platform::BOOL InitInstance(const std::vector<std::string>& arguments, const FrameFactory& makeFrame = {});
  // Ends the queue reader, saves a modified document (the loop may have ended without a close),
  // closes the queues and returns the loop's exit code.
  int ExitInstance(int loopExitCode);

  CSvDoc& Document() { return document_; }
  CMainFrame* Frame() { return frame_.get(); }
  // Null outside system mode or when the queue could not be created.
  CXQueue* ServerQueue() { return serverQueue_.get(); }

 private:
  void CreateServerQueue();
  void StopQueueReader();

  CSvDoc document_;
  ProcessLauncher launcher_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<CXQueue> serverQueue_;
  std::atomic<bool> stopReader_{false};
  platform::WaitSignal readerEnded_;
  std::thread reader_;
};

}  // namespace hgmsche
