#pragma once
// A backup's archive onto a disc: each file is burnt through the disc back end the front end
// picks, found again on the disc, checked against the MD5 taken before the burn and cataloged.
// The outcome is the journal status: 1 done, 4 verification failed, 5 catalog incomplete, 6
// burn failed, 7 burned but not verified. Burns pass one at a time through the run gate.
#include <cstdint>
#include <string>

#include "harrowg9/disc/mc_burn_dialog.h"

namespace harrowg9 {

class CTaskJob;

// A burn shows no window and starts by itself when the task asks for no messages or nobody is
// there to answer (an unattended run).
bool BurnsHidden(const CTaskJob& job);

// The kit's burn as the task's disc options ask for it, logging into the run's log.
KitBurnJob KitBurnJobFor(CTaskJob& job);

// Burns the local archive into the folder of the job's path on the disc; 1 burned (the local
// file is gone unless a check is still to come: the writer's, the comparison of full
// verification, or the caller's own), 0 not (reported). A run cancelled before the burn or while
// it ran (the burn is let finish) ends there as cancelled.
int BurnArchiveToDisc(CTaskJob& job, const std::string& archivePath, bool keepLocalFile = false);

// Whether the file burnt to `onDisc` is there with its size, the user asked for the current disc
// until it is or the question is cancelled (nobody is asked in a silent run).
bool WaitForBurntFile(CTaskJob& job, const std::string& onDisc, std::uint64_t size);

// After a burn: finds the archive on the disc, lists it into the run's listing and checks it;
// `archivePath` (the local archive) becomes its path on the disc. With full verification the
// local archive goes once the disc's copy is confirmed, and is kept (KeepBurntArchive) when not.
void VerifyDiscArchive(CTaskJob& job, std::string& archivePath);

// The local copy of a backup whose disc copy is bad (or could not be checked) stays, also past
// the program's end; the task log names it. The line logged.
std::string KeepBurntArchive(CTaskJob& job, const std::string& path, bool discCopyBad);

// A run cancelled while its burn ran: the burn was let finish (cut, it would leave the disc with an
// unfinished session) and the log says what that left; true then, and the run stops.
bool CancelledDuringBurn(CTaskJob& job);

// A burn the recorder refused for what the disc holds (an unfinished session): what is wrong with
// the disc and how to go on, logged and added to the burner's error text.
void AdviseOnRefusedDisc(CTaskJob& job);

// One finished volume of a spanned archive, burnt while the engine goes on: 1 burned (and
// deleted), 0 not (the engine is then stopped).
int BurnVolumeToDisc(CTaskJob& job, const std::string& volumePath);

// The file's MD5 as 32 upper-case hex digits; `text` is left as it was for a missing or empty
// file.
void ComputeFileMd5Text(const std::string& path, std::string& text);

// The archive's path on the disc from the task's target: without a drive, from the root.
std::string DiscPathOfTarget(const std::string& target);

}  // namespace harrowg9
