#include "platform/process/power.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>

#include <sys/stat.h>

#include "platform/base/last_error.h"
#include "platform/base/state_root.h"
#include "platform/process/process.h"

namespace platform {

namespace {

constexpr DWORD kAwakeFlags = ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED;
constexpr DWORD kInhibitorPatience = 5000;

void Record(const std::string& line) {
  std::ofstream log(PowerRequestLogPath(), std::ios::app);
  log << line << '\n';
}

// systemctl decides through polkit whether this user may do it.
BOOL RunSystemctl(const char* verb) {
  ProcessStartInfo info;
  info.commandLine = std::string("systemctl ") + verb;
  info.pipeErrors = true;
  auto systemctl = Process::Start(info);
  if (!systemctl) return FALSE;
  if (!systemctl->Communicate({}, nullptr, nullptr)) return FALSE;
  if (systemctl->ExitCode() != 0) {
    SetLastError(ERROR_PRIVILEGE_NOT_HELD);
    return FALSE;
  }
  return TRUE;
}

// logind, which holds inhibitors, is reached over the system bus. Where there is none (a
// container, a machine without systemd) nothing can put the machine to sleep through it either,
// and systemd-inhibit would only complain on our stderr.
bool SystemBusPresent() {
  if (std::getenv("DBUS_SYSTEM_BUS_ADDRESS") != nullptr) return true;
  struct stat info{};
  return stat("/run/dbus/system_bus_socket", &info) == 0 && S_ISSOCK(info.st_mode);
}

// The inhibitor lives as long as its child: systemd-inhibit runs "cat", which ends when we
// close its input, or when we end, so a crash never leaves the machine unable to sleep.
class Inhibitor {
 public:
  static Inhibitor& Instance() {
    static Inhibitor inhibitor;
    return inhibitor;
  }

  DWORD Set(DWORD flags) {
    std::lock_guard guard(lock_);
    const DWORD previous = state_;
    if ((flags & ES_CONTINUOUS) == 0) return previous;
    const DWORD awake = flags & kAwakeFlags;
    if (awake != (state_ & kAwakeFlags)) {
      if (!Apply(awake)) return 0;
    }
    state_ = ES_CONTINUOUS | awake;
    return previous;
  }

 private:
  bool Apply(DWORD awake) {
    if (IsUnderTestRoot()) {
      std::string line = "keep-awake";
      if (awake == 0) line += " off";
      if (awake & ES_SYSTEM_REQUIRED) line += " system";
      if (awake & ES_DISPLAY_REQUIRED) line += " display";
      Record(line);
      return true;
    }
    Release();
    if (awake == 0 || !SystemBusPresent()) return true;
    std::string what;
    if (awake & ES_SYSTEM_REQUIRED) what = "sleep";
    if (awake & ES_DISPLAY_REQUIRED) what += what.empty() ? "idle" : ":idle";
    ProcessStartInfo info;
    info.commandLine = "systemd-inhibit --what=" + what +
                       " --who=\"Harrowgleam 9\" --why=\"A backup is running\" --mode=block cat";
    info.pipeInput = true;
    inhibitor_ = Process::Start(info);
    return inhibitor_ != nullptr;
  }

  void Release() {
    if (!inhibitor_) return;
    inhibitor_->CloseInput();
    if (inhibitor_->Wait(kInhibitorPatience) != WAIT_OBJECT_0) inhibitor_->Terminate(0);
    inhibitor_.reset();
  }

  std::mutex lock_;
  DWORD state_ = ES_CONTINUOUS;  // nothing kept awake
  std::unique_ptr<Process> inhibitor_;
};

}  // namespace

std::string PowerRequestLogPath() { return StateRoot() + "/power-requests.log"; }

DWORD SetThreadExecutionState(DWORD flags) { return Inhibitor::Instance().Set(flags); }

BOOL ExitWindowsEx(UINT flags, DWORD) {
  const UINT action = flags & ~static_cast<UINT>(EWX_FORCE);
  const bool reboot = action == EWX_REBOOT;
  if (!reboot && action != EWX_SHUTDOWN && action != EWX_POWEROFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (IsUnderTestRoot()) {
    Record(reboot ? "reboot" : "shutdown");
    return TRUE;
  }
  return RunSystemctl(reboot ? "reboot" : "poweroff");
}

}  // namespace platform
