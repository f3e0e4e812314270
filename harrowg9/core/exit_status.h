#pragma once
// The exit status of the main program, for whoever started it (the scheduler, a script, a
// service): what was asked on the command line was not done unless it is 0. The start-up's
// statuses (1, 2) and the runs' (3, 4) never mix: a run that started reports how it went, a
// start that failed reports only that.
namespace harrowg9 {

// Everything asked for was done, or handed to the running instance; the runs backed up their
// files or found nothing to back up.
inline constexpr int kExitDone = 0;
// The start failed (no system folders, no window), or a run the command text asked for did not
// start.
inline constexpr int kExitFailed = 1;
// The command line cannot be carried out as given: a user name after "/S" that is missing or too
// long, or no command text where no display can be opened.
inline constexpr int kExitBadCommandLine = 2;
// A run made its archive, but left files out (locked, unreadable, missing, or refused for the
// target's limits), or its catalog is incomplete.
inline constexpr int kExitIncomplete = 3;
// A run failed or was cancelled: no usable backup was made.
inline constexpr int kExitRunFailed = 4;

// Each run notes its status as it ends; the process exits with the worst of them (4 over 3 over
// 0). Any thread.
void NoteRunExitStatus(int status);
int WorstRunExitStatus();
// Forgets the runs noted so far (a process that starts runs again, and tests).
void ResetRunExitStatus();

}  // namespace harrowg9
