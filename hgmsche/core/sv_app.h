#pragma once
// The scheduler's start and end: the switches and mode, the log, the one instance per user and
// mode, the empty document and its frame, the schedule file, and in system mode the server side
// of the queue "HGM9SenS" through which the main program sends its requests.
#include <memory>
#include <string>
#include <vector>

#include "common/xqueue.h"
#include "hgmsche/core/main_frame.h"
#include "hgmsche/core/sv_doc.h"
#include "platform/base/win_types.h"

namespace hgmsche {

inline constexpr const char* kServerQueueName = "HGM9SenS";
inline constexpr platform::DWORD kServerQueueBlocks = 1024;
inline constexpr platform::DWORD kServerQueueBlockSize = 1024;

class CSvApp {
 public:
  CSvApp() = default;
  CSvApp(const CSvApp&) = delete;
  CSvApp& operator=(const CSvApp&) = delete;

  // TRUE to run the loop; FALSE to end at once (a second instance of the mode).
  platform::BOOL InitInstance(const std::vector<std::string>& arguments);
  // Saves a modified document (the loop may have ended without a close), closes the queue and
  // returns the loop's exit code.
  int ExitInstance(int loopExitCode);

  CSvDoc& Document() { return document_; }
  CMainFrame* Frame() { return frame_.get(); }
  // Null outside system mode or when the queue could not be created.
  CXQueue* ServerQueue() { return serverQueue_.get(); }

 private:
  void CreateServerQueue();

  CSvDoc document_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<CXQueue> serverQueue_;
};

}  // namespace hgmsche
