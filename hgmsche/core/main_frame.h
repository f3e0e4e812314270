#pragma once
// The scheduler's frame without a window: a message target on the UI thread that owns the
// window class other programs look for ("HGMScheduler9", "HGMScheduler9S" in system mode), so
// WM_COPYDATA requests of the main program and the uninstaller reach it here. It pauses and
// resumes the scheduler (the heartbeat), carries out the main program's requests (by WM_COPYDATA,
// and in system mode those the queue reader hands over, each answered with one byte on
// "HGM9Recv"), and answers the runner's prompts.
#include <deque>
#include <memory>
#include <span>
#include <string_view>

#include "hgmsche/core/heartbeat.h"
#include "hgmsche/core/queue_reader.h"
#include "hgmsche/core/request_dispatch.h"
#include "hgmsche/core/sv_doc.h"
#include "platform/kernel/endpoint.h"
#include "platform/kernel/window_endpoint.h"
#include "platform/kernel/window_target.h"

namespace hgmsche {

inline constexpr std::string_view kUserSchedulerClass = "HGMScheduler9";
inline constexpr std::string_view kSystemSchedulerClass = "HGMScheduler9S";
// What a second user scheduler started by hand sends the first: show your window.
inline constexpr std::string_view kShowWindowText = "/Show";

std::string_view SchedulerWindowClass(bool systemMode);

class CMainFrame : public platform::MessageTarget, public SchedulerSwitch {
 public:
  CMainFrame(CSvDoc& document, TaskLauncher& launcher, RunTable::Clock clock = {});
  ~CMainFrame() override;

  // Takes the mode's window class. False (with the last error of the endpoint) when another
  // scheduler of that mode holds it: this one is then a second instance.
  bool OpenClassEndpoint(bool systemMode);

  // Opens the running mode's schedule file as the document and, when it was loaded, resumes the
  // scheduler; true then. Otherwise the scheduler stays paused until a request resumes it.
  bool OpenScheduleAtStart();

  void PauseScheduler() override;
  void ResumeScheduler() override;
  Heartbeat& GetHeartbeat() { return *heartbeat_; }
  // Whether the tray icon is wanted; "/Tray" flips it.
  bool TrayWish() const { return trayWish_; }

  // "/Quit" (and whatever follows it) closes the scheduler; "/Tray" flips the tray wish; "/Show"
  // shows the window; a record without data answers 1; anything else is a schedule request.
  platform::LRESULT OnCopyDataRequest(platform::WPARAM sender, const platform::COPYDATASTRUCT& record);
  // A request from the queue. One that comes while a pass waits for a prompt waits for the pass
  // to end.
  platform::LRESULT OnQueuedRequest(std::unique_ptr<QueuedRequest> request);

 protected:
  // WM_CLOSE stops the scheduler, saves a modified document and ends the program's loop.
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  // The runner's prompts, answered without a window: nobody can answer, so the start prompt takes
  // the answer its time-out gives (start) and the reminder its first one (no); both logged.
  virtual platform::LRESULT OnStartPrompt(const char* text);
  virtual platform::LRESULT OnReminderPrompt(const char* text, platform::LPARAM lastRun);
  virtual void ToggleTrayWish() { trayWish_ = !trayWish_; }
  // The frame without a window has nothing to show.
  virtual void ShowFrameWindow() {}

 private:
  // Carries the request out; in system mode the main program gets its answer byte.
  platform::LRESULT CarryOutRequest(std::span<const std::uint8_t> bytes);
  void RunHeldRequests();

  CSvDoc& document_;
  std::unique_ptr<Heartbeat> heartbeat_;
  std::deque<std::unique_ptr<QueuedRequest>> heldRequests_;
  bool trayWish_;
  std::unique_ptr<platform::WindowEndpoint> endpoint_;
};

}  // namespace hgmsche
