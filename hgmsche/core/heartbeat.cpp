/*
 * Makes scheduler passes from a single timer: a tick stops the timer, runs the due scripts, and
 * arms it again only when the pass reports scripts left. The document's running flag is the shared
 * state: starting sets it, stopping clears it, and a finished pass reads it before going on.
 */
#include "hgmsche/core/heartbeat.h"

#include "hgmsche/core/scheduler_messages.h"

namespace hgmsche {

Heartbeat::Heartbeat(CSvDoc& document, platform::HWND promptTarget, TaskLauncher& launcher,
                     std::function<void()> pauseScheduler, RunTable::Clock clock)
    : document_(document),
      runs_(document, promptTarget, launcher, std::move(clock)),
      pauseScheduler_(std::move(pauseScheduler)) {}

int Heartbeat::StartScheduler() {
  if (document_.IsModified()) document_.SaveSchedule();
  runs_.Init();
  platform::SetTimer(Handle(), kHeartbeatTimer, kFirstPassDelayMs);
  document_.SetRunning(true);
  return 1;
}

void Heartbeat::StopScheduler() {
  platform::KillTimer(Handle(), kHeartbeatTimer);
  document_.SetRunning(false);
}

void Heartbeat::OnTimer() {
  // StartScheduler can arm the timer while a pass waits; such a tick leaves here, before touching
  // the timer or the runs.
  if (inPass_) return;
  platform::KillTimer(Handle(), kHeartbeatTimer);
  inPass_ = true;
  const int busy = runs_.RunDueScripts();
  // A request handled while a prompt waited may have paused the scheduler; it stays paused.
  if (document_.IsRunning()) {
    if (busy) {
      platform::SetTimer(Handle(), kHeartbeatTimer, kPassIntervalMs);
    } else {
      pauseScheduler_();
    }
  }
  runs_.RemoveFinishedScripts();
  inPass_ = false;
}

platform::LRESULT Heartbeat::WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM) {
  if (message == platform::WM_TIMER && wParam == kHeartbeatTimer) OnTimer();
  return 0;
}

}  // namespace hgmsche
