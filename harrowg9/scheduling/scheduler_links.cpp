/*
 * Switches the user scheduler and the system scheduler's service on and off and keeps the matching
 * startup entries and settings. The user scheduler is judged by its window: a switch asks it to
 * start or quit, waits for the window to come or go, and only then writes the settings and the
 * logon start. The system scheduler is switched by running the service program, and its value is
 * written without waiting for a result. RecordSystemSchedulerState later brings that value back in
 * line with the installed unit.
 */
#include "harrowg9/scheduling/scheduler_links.h"

#include <atomic>
#include <filesystem>

#include "common/hidden_process.h"
#include "common/path_helpers.h"
#include "common/process_privileges.h"
#include "common/registry_helpers.h"
#include "common/resource_strings.h"
#include "common/stored_file_writer.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/scheduling/scheduler_request_sender.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/kernel/endpoint.h"
#include "platform/process/shell_execute.h"
#include "platform/process/shell_special_folders.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kTurnOffFailedText = 44020;
constexpr platform::UINT kTurnOnFailedText = 44021;
constexpr char kMachineUnitFolder[] = "/etc/systemd/system";
constexpr char kQuitText[] = "/Quit";

std::atomic<platform::DWORD> switchWaitMilliseconds{5000};

// Empty when the startup folder cannot be found; both users of the path then leave the file system
// alone.
std::string AutostartEntryPath() {
  std::string folder;
  if (!platform::SHGetSpecialFolderPath(0, folder, platform::CSIDL_STARTUP, platform::TRUE)) return {};
  return JoinPath(folder, kSchedulerAutostartFile);
}

void TurnUserSchedulerOff(platform::HWND frame) {
  platform::COPYDATASTRUCT record;
  // Six bytes: the five characters of the text and its terminating zero.
  record.cbData = sizeof kQuitText;
  record.lpData = kQuitText;
  // The result is not looked at, since only the window's disappearance counts. Send and wait each
  // have the full limit, so with 5000 ms a hanging scheduler can hold the switch for about ten
  // seconds.
  platform::SendCopyData(FindSchedulerWindow(), frame, record, switchWaitMilliseconds.load());
  if (!WaitForSchedulerWindow(false, switchWaitMilliseconds.load())) {
    ReportSchedulerFailure(LoadResString(kTurnOffFailedText));
    return;
  }
  WriteSetting(settings::kAutoScheduler, 0);
  WriteSetting(settings::kTrayIcon, 0);
  SetSchedulerRunValue(false);
}

void TurnUserSchedulerOn() {
  const std::string program = GetSchedulerProgramPath();
  // A program started from an elevated process would inherit its rights, so the elevated case
  // takes a separate route that starts the scheduler without them.
  if (AdministratorFlag) {
    StartProgramUnelevated(program, "-s");
  } else {
    platform::ShellExecute(0, "", program, {"-s"});
  }
  if (!WaitForSchedulerWindow(true, switchWaitMilliseconds.load())) {
    ReportSchedulerFailure(LoadResString(kTurnOnFailedText));
    return;
  }
  SetSchedulerRunValue(true);
  WriteSetting(settings::kAutoScheduler, 1);
  WriteSetting(settings::kTrayIcon, 1);
}

}  // namespace

bool IsUserSchedulerRunning() { return FindSchedulerWindow() != 0; }

bool IsSystemSchedulerRunning() { return platform::FindWindow(kSystemSchedulerClass) != 0; }

std::string SchedulerServiceUnitPath() {
  const std::string folder = platform::IsUnderTestRoot() ? platform::MachineStateDir() : kMachineUnitFolder;
  return folder + "/" + kServiceUnitFile;
}

// Looks for the unit file only; whether the service runs is a separate question. With the
// error_code overload, a failed lookup gives false instead of throwing.
bool IsSchedulerServiceInstalled() {
  std::error_code error;
  return std::filesystem::is_regular_file(SchedulerServiceUnitPath(), error);
}

int WriteSchedulerAutostart(const std::string& schedulerProgram) {
  const std::string path = AutostartEntryPath();
  if (path.empty()) return 0;
  // The desktop needs a native path, hence the conversion, and the quotes keep a path with spaces
  // in one piece.
  const std::string entry = "[Desktop Entry]\nType=Application\nName=Harrowgleam 9 Scheduler\nExec=\"" +
                            platform::ToPosixPath(schedulerProgram) +
                            "\" -s\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n";
  return WriteStoredFile(path, entry) ? 1 : 0;
}

void SetSchedulerRunValue(bool on) {
  const std::string program = GetSchedulerProgramPath();
  if (on) {
    WriteRegistryString(platform::HKEY_CURRENT_USER, kSchedulerRunKey, kSchedulerRunValueName, "\"" + program + "\" -s");
    WriteSchedulerAutostart(JoinPath(ProgramFolder, "hgmSche"));
    return;
  }
  DeleteRegistryValue(platform::HKEY_CURRENT_USER, kSchedulerRunKey, kSchedulerRunValueName);
  // An entry that is already gone is no error here, so switching off twice does no harm.
  if (const std::string path = AutostartEntryPath(); !path.empty()) {
    std::error_code error;
    std::filesystem::remove(platform::ToPosixPath(path), error);
  }
}

void InstallSchedulerService(bool install) {
  if (!IsWindowsNT()) return;
  const std::string commandLine = "\"" + JoinPath(ProgramFolder, kServiceProgram) + "\"" + (install ? " -i" : " -u");
  RunHiddenProcess(commandLine, ProgramFolder);
}

// The value is set even if the service program fails, because its outcome is not known here.
void TurnSystemSchedulerOn() {
  InstallSchedulerService(true);
  WriteUserMachineInt(kProductKey, kSystemSchedulerValue, 1);
}

void SetSchedulerSwitchWaitMilliseconds(platform::DWORD milliseconds) { switchWaitMilliseconds = milliseconds; }

void ToggleUserScheduler(platform::HWND frame) {
  if (IsUserSchedulerRunning()) {
    TurnUserSchedulerOff(frame);
  } else {
    TurnUserSchedulerOn();
  }
}

// Goes by the stored value, not by the unit or a running process: a stored 1 leads to an uninstall
// even when the service is down.
void ToggleSystemScheduler() {
  if (!IsWindowsNT()) return;
  if (SystemSchedulerValue()) {
    InstallSchedulerService(false);
    WriteUserMachineInt(kProductKey, kSystemSchedulerValue, 0);
  } else {
    TurnSystemSchedulerOn();
  }
}

int SystemSchedulerValue() { return GetUserMachineInt(kProductKey, kSystemSchedulerValue, 0); }

void RecordSystemSchedulerState() {
  WriteUserMachineInt(kProductKey, kSystemSchedulerValue, IsSchedulerServiceInstalled() ? 1 : 0);
}

}  // namespace harrowg9
