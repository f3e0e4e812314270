#include "hgmsche/core/main_frame.h"

#include "hgmsche/core/scheduler_folders.h"
#include "hgmsche/core/scheduler_log.h"
#include "platform/kernel/message_loop.h"

namespace hgmsche {

std::string_view SchedulerWindowClass(bool systemMode) {
  return systemMode ? kSystemSchedulerClass : kUserSchedulerClass;
}

CMainFrame::~CMainFrame() {
  // Requests stop before the frame goes.
  endpoint_.reset();
}

bool CMainFrame::OpenClassEndpoint(bool systemMode) {
  endpoint_ = platform::WindowEndpoint::Open(SchedulerWindowClass(systemMode), Handle());
  return endpoint_ != nullptr;
}

bool CMainFrame::OpenScheduleAtStart() {
  const std::string path = FindScheduleFile();
  return !path.empty() && document_.OnOpenDocument(path);
}

platform::LRESULT CMainFrame::WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  switch (message) {
    case platform::WM_COPYDATA:
      if (!copyDataHandler_) return 0;
      return copyDataHandler_(wParam, *reinterpret_cast<const platform::COPYDATASTRUCT*>(lParam));
    case platform::WM_CLOSE:
      if (document_.IsModified()) document_.SaveSchedule();
      platform::PostQuitMessage(0);
      return 0;
    default:
      return 0;
  }
}

}  // namespace hgmsche
