#include "hgmsche/core/main_frame.h"

#include <cstring>

#include "hgmsche/core/queue_response.h"
#include "hgmsche/core/scheduler_folders.h"
#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_messages.h"
#include "hgmsche/core/scheduler_state.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/window_messages.h"

namespace hgmsche {

namespace {

// Byte for byte, with case; what follows the word does not count.
bool Begins(std::span<const std::uint8_t> bytes, std::string_view word) {
  return bytes.size() >= word.size() && std::memcmp(bytes.data(), word.data(), word.size()) == 0;
}

}  // namespace

std::string_view SchedulerWindowClass(bool systemMode) {
  return systemMode ? kSystemSchedulerClass : kUserSchedulerClass;
}

CMainFrame::CMainFrame(CSvDoc& document, TaskLauncher& launcher, RunTable::Clock clock)
    : document_(document),
      heartbeat_(std::make_unique<Heartbeat>(
          document, Handle(), launcher, [this] { PauseScheduler(); }, [this] { RunHeldRequests(); }, std::move(clock))),
      trayWish_(!TheSchedulerState().systemMode) {}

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
  if (path.empty() || !document_.OnOpenDocument(path)) return false;
  ResumeScheduler();
  return true;
}

void CMainFrame::PauseScheduler() { heartbeat_->StopScheduler(); }

void CMainFrame::ResumeScheduler() { heartbeat_->StartScheduler(); }

platform::LRESULT CMainFrame::OnCopyDataRequest(platform::WPARAM, const platform::COPYDATASTRUCT& record) {
  if (!record.lpData || record.cbData == 0) return 1;
  const std::span bytes(static_cast<const std::uint8_t*>(record.lpData), record.cbData);
  if (Begins(bytes, "/Quit")) {
    platform::PostMessage(Handle(), platform::WM_CLOSE, 0, 0);
    return 1;
  }
  if (Begins(bytes, "/Tray")) {
    ToggleTrayWish();
    return 1;
  }
  if (Begins(bytes, kShowWindowText)) {
    ShowFrameWindow();
    return 1;
  }
  return CarryOutRequest(bytes);
}

platform::LRESULT CMainFrame::OnQueuedRequest(std::unique_ptr<QueuedRequest> request) {
  if (!request) return 0;
  if (heartbeat_->InPass()) {
    heldRequests_.push_back(std::move(request));
    return 0;
  }
  // A message too long for a request is answered too, so the answers stay in step with the
  // messages.
  if (request->dropped || request->bytes.empty()) {
    SendQueueResponse(0);
    return 0;
  }
  return CarryOutRequest(request->bytes);
}

void CMainFrame::RunHeldRequests() {
  while (!heldRequests_.empty() && !heartbeat_->InPass()) {
    std::unique_ptr<QueuedRequest> request = std::move(heldRequests_.front());
    heldRequests_.pop_front();
    OnQueuedRequest(std::move(request));
  }
}

platform::LRESULT CMainFrame::CarryOutRequest(std::span<const std::uint8_t> bytes) {
  const platform::LRESULT result = DispatchScheduleRequest(document_, *this, bytes, heartbeat_->Runs().Now());
  if (TheSchedulerState().systemMode) SendQueueResponse(result != 0 ? 1 : 0);
  return result;
}

platform::LRESULT CMainFrame::OnStartPrompt(const char* text) {
  WriteLogLine("Start " + std::string(text) + ": nobody to answer the prompt, the backup starts");
  return 1;
}

platform::LRESULT CMainFrame::OnReminderPrompt(const char* text, platform::LPARAM) {
  WriteLogLine("Backup reminder for " + std::string(text) + ": nobody to answer, no backup now");
  return 0;
}

platform::LRESULT CMainFrame::WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  switch (message) {
    case platform::WM_COPYDATA:
      return OnCopyDataRequest(wParam, *reinterpret_cast<const platform::COPYDATASTRUCT*>(lParam));
    case WM_SCHED_QUEUED_REQUEST:
      return OnQueuedRequest(platform::TakeOwned<QueuedRequest>(static_cast<std::uintptr_t>(lParam)));
    case WM_SCHED_START_PROMPT:
      return OnStartPrompt(reinterpret_cast<const char*>(wParam));
    case WM_SCHED_REMINDER_PROMPT:
      return OnReminderPrompt(reinterpret_cast<const char*>(wParam), lParam);
    case platform::WM_CLOSE:
      if (document_.IsRunning()) PauseScheduler();
      if (document_.IsModified()) document_.SaveSchedule();
      platform::PostQuitMessage(0);
      return 0;
    default:
      return 0;
  }
}

}  // namespace hgmsche
