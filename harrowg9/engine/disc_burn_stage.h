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
// file is gone unless a check is still to come, or the caller keeps it for its own check), 0 not
// (reported).
int BurnArchiveToDisc(CTaskJob& job, const std::string& archivePath, bool keepLocalFile = false);

// Whether the file burnt to `onDisc` is there with its size, the user asked for the current disc
// until it is or the question is cancelled (nobody is asked in a silent run).
bool WaitForBurntFile(CTaskJob& job, const std::string& onDisc, std::uint64_t size);

// After a burn: finds the archive on the disc, lists it into the run's listing and checks it;
// `archivePath` becomes its path on the disc.
void VerifyDiscArchive(CTaskJob& job, std::string& archivePath);

// One finished volume of a spanned archive, burnt while the engine goes on: 1 burned (and
// deleted), 0 not (the engine is then stopped).
int BurnVolumeToDisc(CTaskJob& job, const std::string& volumePath);

// The file's MD5 as 32 upper-case hex digits; `text` is left as it was for a missing or empty
// file.
void ComputeFileMd5Text(const std::string& path, std::string& text);

// The archive's path on the disc from the task's target: without a drive, from the root.
std::string DiscPathOfTarget(const std::string& target);

}  // namespace harrowg9
