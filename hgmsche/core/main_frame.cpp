/*
 * Turns window messages into scheduler actions. A WM_COPYDATA record is first compared with the
 * command words, which need a permitted sender; any other record goes to the schedule dispatcher,
 * with this frame as the switch that pauses or resumes the heartbeat. The heartbeat in turn calls
 * PauseScheduler when nothing is left to run, so stopping goes one way whoever asks. The prompt
 * messages are answered at once and logged.
 */
#include "hgmsche/core/main_frame.h"

#include <cstring>

#include "hgmsche/core/scheduler_folders.h"
#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_messages.h"
#include "hgmsche/core/scheduler_state.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/window_messages.h"
#include "records/schedule_request.h"

namespace hgmsche {

namespace {

// Byte for byte, with case; what follows the word does not count.
bool Begins(std::span<const std::uint8_t> bytes, std::string_view word) {
  // The size test comes first because memcmp would read past a shorter record: the four bytes
  // "/Qui" never reach the comparison with "/Quit".
  return bytes.size() >= word.size() && std::memcmp(bytes.data(), word.data(), word.size()) == 0;
}

// A schedule request (1652 bytes) and the short commands, with room to spare: every local user
// may send to the system scheduler, and nobody's request needs more.
constexpr platform::DWORD kLargestRequest = 4096;
// Stops the build if the schedule request ever outgrows the limit, which would otherwise shut out
// valid requests.
static_assert(kLargestRequest >= kScheduleRequestSize);

// Who may end the scheduler or change its tray: its own user and root.
bool MayCommand(uid_t sender) { return sender == geteuid() || sender == 0; }

}  // namespace

std::string_view SchedulerWindowClass(bool systemMode) {
  return systemMode ? kSystemSchedulerClass : kUserSchedulerClass;
}

CMainFrame::CMainFrame(CSvDoc& document, TaskLauncher& launcher, RunTable::Clock clock)
    : document_(document),
      heartbeat_(std::make_unique<Heartbeat>(
          document, Handle(), launcher, [this] { PauseScheduler(); }, std::move(clock))),
      trayWish_(!TheSchedulerState().systemMode) {}

CMainFrame::~CMainFrame() {
  // Requests stop before the frame goes.
  endpoint_.reset();
}

bool CMainFrame::OpenClassEndpoint(bool systemMode) {
  endpoint_ = platform::WindowEndpoint::Open(
      SchedulerWindowClass(systemMode), Handle(),
      systemMode ? platform::EndpointAccess::kEveryLocalUser : platform::EndpointAccess::kOwnUserAndRoot,
      kLargestRequest);
  return endpoint_ != nullptr;
}

bool CMainFrame::OpenScheduleAtStart() {
  const std::string path = FindScheduleFile();
  // Resuming comes only after a successful load, so the heartbeat does not start on a document
  // that was not opened.
  if (path.empty() || !document_.OnOpenDocument(path)) return false;
  ResumeScheduler();
  return true;
}

void CMainFrame::PauseScheduler() { heartbeat_->StopScheduler(); }

void CMainFrame::ResumeScheduler() { heartbeat_->StartScheduler(); }

platform::LRESULT CMainFrame::OnCopyDataRequest(platform::WPARAM, const platform::COPYDATASTRUCT& record) {
  if (!record.lpData || record.cbData == 0) return 1;
  // The span carries the record's own length, so nothing here relies on a terminating NUL.
  const std::span bytes(static_cast<const std::uint8_t*>(record.lpData), record.cbData);
  for (const std::string_view word : {std::string_view("/Quit"), std::string_view("/Tray"), kShowWindowText}) {
    if (!Begins(bytes, word)) continue;
    if (!MayCommand(record.senderUserId)) {
      WriteLogLine(std::string(word) + " of uid " + std::to_string(record.senderUserId) + " refused");
      // A refusal answers 0, where a command that was carried out answers 1.
      return 0;
    }
    if (word == "/Quit") {
      // Posted rather than handled here, so the sender gets its 1 before the close is processed.
      platform::PostMessage(Handle(), platform::WM_CLOSE, 0, 0);
    } else if (word == "/Tray") {
      ToggleTrayWish();
    } else {
      ShowFrameWindow();
    }
    return 1;
  }
  return DispatchScheduleRequest(document_, *this, bytes, record.senderUserId, heartbeat_->Runs().Now());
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
    case WM_SCHED_START_PROMPT:
      // wParam carries the address of NUL-terminated text, which must stay valid until the handler
      // returns; the same holds for the reminder.
      return OnStartPrompt(reinterpret_cast<const char*>(wParam));
    case WM_SCHED_REMINDER_PROMPT:
      return OnReminderPrompt(reinterpret_cast<const char*>(wParam), lParam);
    case platform::WM_CLOSE:
      // The heartbeat stops before the save, and the save comes before the quit message, so the
      // schedule is written while the loop still runs.
      if (document_.IsRunning()) PauseScheduler();
      if (document_.IsModified()) document_.SaveSchedule();
      platform::PostQuitMessage(0);
      return 0;
    default:
      return 0;
  }
}

}  // namespace hgmsche
