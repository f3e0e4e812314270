#pragma once
// The main program's side of the scheduler program and of the system scheduler's service: where
// the programs lie, whether they run, the user scheduler's start at logon (the Run value and the
// desktop's autostart entry), and the two switches of the main frame. The service is the systemd
// unit "hgmservice9.service", written or removed by HGMService9 ("HGMService9.exe -i/-u").
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

inline constexpr char kServiceProgram[] = "HGMService9.exe";
inline constexpr char kServiceUnitFile[] = "hgmservice9.service";
inline constexpr char kSchedulerRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kSchedulerRunValueName[] = "Harrowgleam9";
inline constexpr char kSchedulerAutostartFile[] = "harrowgleam-scheduler.desktop";
// The machine value (the product key, the user's own key) that says the system scheduler is on
// for the user.
inline constexpr char kSystemSchedulerValue[] = "System Scheduler";

bool IsUserSchedulerRunning();
// The system scheduler ("hgmSche -v") answers on its window.
bool IsSystemSchedulerRunning();
// The service's unit is present: in the state root's machine folder under a state root, else
// in the machine's systemd folder.
bool IsSchedulerServiceInstalled();
std::string SchedulerServiceUnitPath();

// On: the Run value "\"<scheduler>\" -s" and the autostart entry that starts the scheduler
// program at logon; off: both removed.
void SetSchedulerRunValue(bool on);
// The desktop's autostart entry that starts `schedulerProgram` (Windows form) with "-s". 1/0.
int WriteSchedulerAutostart(const std::string& schedulerProgram);

// Runs "HGMService9.exe -i" (install) or "-u" hidden from the program folder; nothing awaited.
void InstallSchedulerService(bool install);
// Installs the service and notes it for the user.
void TurnSystemSchedulerOn();

// The two switches of the main frame. How long they wait for the scheduler's window to come
// or go (5000 ms; tests shorten it).
void SetSchedulerSwitchWaitMilliseconds(platform::DWORD milliseconds);
// "User Scheduler": off sends the scheduler "/Quit", on starts it with "-s"; when it did not
// come or go in time, says so (44021, 44020) and changes nothing.
void ToggleUserScheduler(platform::HWND frame);
// "System Scheduler": removes or installs the service; the user's value follows at once.
void ToggleSystemScheduler();
// The value as the frame shows it (checked).
int SystemSchedulerValue();
// The value rewritten from whether the service is installed, as each new main frame does: a
// switch whose service program failed is corrected at the next start.
void RecordSystemSchedulerState();

}  // namespace harrowg9
