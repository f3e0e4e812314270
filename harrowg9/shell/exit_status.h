#pragma once
// The exit status of the main program, for whoever started it (the scheduler, a script, a
// service): what was asked on the command line was not done unless it is 0.
namespace harrowg9 {

// Everything asked for was done, or handed to the running instance.
inline constexpr int kExitDone = 0;
// The start failed (no system folders, no window), or a run the command text asked for did not
// start or failed.
inline constexpr int kExitFailed = 1;
// The command line cannot be carried out as given: a user name after "/S" that is missing or too
// long, or no command text where no display can be opened.
inline constexpr int kExitBadCommandLine = 2;

}  // namespace harrowg9
