#include "hgmsche/core/sv_app.h"

#include <cstdio>

#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_state.h"
#include "platform/base/last_error.h"
#include "platform/base/state_root.h"
#include "platform/kernel/endpoint.h"
#include "platform/process/user_info.h"
#include "platform/registry/app_profile.h"

namespace hgmsche {

namespace {

constexpr platform::DWORD kShowWindowWaitMs = 5000;

void ShowRunningScheduler() {
  platform::COPYDATASTRUCT record;
  record.cbData = static_cast<platform::DWORD>(kShowWindowText.size());
  record.lpData = kShowWindowText.data();
  platform::SendCopyData(platform::FindWindow(kUserSchedulerClass), 0, record, kShowWindowWaitMs);
}

}  // namespace

platform::BOOL CSvApp::InitInstance(const std::vector<std::string>& arguments, const FrameFactory& makeFrame) {
  platform::SetRegistryKey("Brindlecot");
  SchedulerState& state = TheSchedulerState();
  state.osVersionClass = GetOsVersionClass();
  state.administrator = state.osVersionClass == 6 && platform::IsUserAnAdmin();
  platform::GetUserName(state.userName);
  const SchedulerSwitches switches = ParseSchedulerSwitches(arguments);
  state.systemMode = switches.systemMode;
  state.startedAtLogon = switches.startedAtLogon;
  state.firstPass = switches.startedAtLogon;
  platform::SetProfileName("Harrowgleam\\9.00");
  InitSchedulerLog();

  // Its endpoint and objects live in the runtime folder: one another user made first is not used.
  if (const std::string refusal = platform::SessionRuntimeDirRefusal(); !refusal.empty()) {
    std::fprintf(stderr, "hgmSche: %s\n", refusal.c_str());
    WriteLogLine(refusal);
    startRefused_ = true;
    return platform::FALSE;
  }

  // Opening the class endpoint is the instance test: of two schedulers started at once, the one
  // that cannot open it is the second.
  frame_ = makeFrame ? makeFrame(document_, launcher_) : std::make_unique<CMainFrame>(document_, launcher_);
  if (!frame_->OpenClassEndpoint(state.systemMode)) {
    const platform::DWORD error = platform::GetLastError();
    WriteLogLine(error == platform::ERROR_ALREADY_EXISTS
                     ? std::string("The instance exists in this session, stop new instance.")
                     : "Cannot open the scheduler window - error " + std::to_string(error));
    frame_.reset();
    startRefused_ = error != platform::ERROR_ALREADY_EXISTS;
    // Started by hand, the user asked to see the scheduler: the running one shows its window. A
    // start at logon stays out of sight.
    if (error == platform::ERROR_ALREADY_EXISTS && !state.systemMode && !state.startedAtLogon) ShowRunningScheduler();
    return platform::FALSE;
  }

  if (state.systemMode) {
    WriteLogLine("Start Service Scheduler in " + state.userName);
  } else if (state.startedAtLogon) {
    WriteLogLine("Start Auto Scheduler in " + state.userName);
  } else {
    WriteLogLine("Start Scheduler in " + state.userName);
  }

  document_.OnNewDocument();
  frame_->OpenScheduleAtStart();
  return platform::TRUE;
}

int CSvApp::ExitInstance(int loopExitCode) {
  if (frame_) {
    frame_->PauseScheduler();
    if (document_.IsModified()) document_.SaveSchedule();
    WriteLogLine("Scheduler Close");
  }
  frame_.reset();
  // A service manager restarts a scheduler that failed, but not one that ended well.
  return startRefused_ ? kStartRefusedExitCode : loopExitCode;
}

}  // namespace hgmsche
