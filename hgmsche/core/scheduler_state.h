#pragma once
// The scheduler's program-wide state, fixed at start-up: the mode, the start-up flags and who
// runs it. The mode never changes; first pass falls to 0 after the first due-time pass.
#include <string>
#include <vector>

namespace hgmsche {

struct SchedulerState {
  bool systemMode = false;      // "-v": every user's scripts, machine-wide window class
  bool startedAtLogon = false;  // "-s" or "-v"; for the life of the process
  bool firstPass = false;       // as startedAtLogon until the first pass ends
  std::string userName;
  int osVersionClass = 0;
  bool administrator = false;
};

SchedulerState& TheSchedulerState();

struct SchedulerSwitches {
  bool systemMode = false;
  bool startedAtLogon = false;
  bool help = false;
  std::string unknownSwitch;  // the first argument that is none of the scheduler's switches
};

// Only the first argument counts, compared whole without regard to case: "-s" or "/s" started
// at logon, "-v" or "/v" the system scheduler (which is started at logon too), "--help", "-h" or
// "/?" the help instead of a scheduler. Any argument that is none of these, "-sv" included, is
// an unknown switch: the scheduler does not start. arguments[0] is the program.
SchedulerSwitches ParseSchedulerSwitches(const std::vector<std::string>& arguments);

// What the help prints: the switches and what each scheduler does.
const char* SchedulerHelpText();

// The family of the running system as the scheduler's tables know it: 1-2 the 9x family, 3-5 the
// NT 5.x releases, 6 any NT 6.x, 0 anything else or an unreadable version.
int GetOsVersionClass();

}  // namespace hgmsche
