#pragma once
// What a backup to a disc does around the burns: finding the recorder of a drive, readying the
// job and the disc before the backup and before each burn, the disc request's file lists, and
// how many files fit on the next disc.
#include <cstdint>

#include "platform/base/win_types.h"

struct BurnRequest;

namespace harrowg9 {

class CTaskJob;

// The recorder whose drive has the letter (without case); -1 when none has.
int FindRecorderByDriveLetter(char letter);

// Before a backup to a disc: the disc is asked for (formats 0 and 1) and must be usable; the job
// spans volumes of the disc's size. 0 when there is no usable disc or the user cancelled
// (reported).
int PrepareDiscTarget(CTaskJob& job, platform::HWND window);

// Before a volume or archive is burned: the recorder is woken by asking its free space. While the
// drive still holds the disc that took the set's last volume, the next disc is asked for. 0 for a
// silent run whose recorder holds no disc, or when the next disc of a set does not come (reported).
int PrepareDiscRecorder(CTaskJob& job, platform::HWND window, std::uint64_t volumeSize);

// The request's lists from the scan: source paths, shadow names, the folder on the disc of each
// file ("\" for the root) and the sizes; the job's log window takes the writer's lines.
void FillDiscRequestLists(const CTaskJob& job, BurnRequest& request);

// From the first file of the next disc, how many files fit within the limit (0 when the first
// alone is larger); kept in the job.
void CountFilesForVolume(CTaskJob& job, std::uint64_t limit);

}  // namespace harrowg9
