#pragma once
// The scheduler's frame without a window: a message target on the UI thread that owns the
// window class other programs look for ("HGMScheduler9", "HGMScheduler9S" in system mode), so
// WM_COPYDATA requests of the main program and the uninstaller reach it here. It pauses and
// resumes the scheduler (the heartbeat), carries out the main program's requests, and answers
// the runner's prompts. The user scheduler hears only its own user and root; the system
// scheduler hears every local user, carries out each one's requests for that user alone, and
// takes "/Quit" and "/Tray" from root only.
#include <memory>
#include <string_view>

#include "hgmsche/core/heartbeat.h"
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
  // shows the window; all three only for the scheduler's own user or root. A record without data
  // answers 1; anything else is a schedule request of the sender's user.
  platform::LRESULT OnCopyDataRequest(platform::WPARAM sender, const platform::COPYDATASTRUCT& record);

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
  CSvDoc& document_;
  std::unique_ptr<Heartbeat> heartbeat_;
  bool trayWish_;
  std::unique_ptr<platform::WindowEndpoint> endpoint_;
};

}  // namespace hgmsche
