#pragma once
// Copies of the run's files made by a command batch per drive instead of the open-file copy
// library: the batch takes a snapshot of the drive with "vshadow64.exe", maps it to B: with
// "dosdev.exe" and copies each file from B: to its shadow name with "robocopy.exe". The program
// takes this way only as a 32-bit program on a 64-bit system, which never holds here, and the
// tools do not exist here either, so a call ends at "Can't locate vshadow64.exe".
#include <functional>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CTaskJob;

struct ShadowBatchTools {
  std::string vshadow;   // "vshadow64.exe" in the installation folder
  std::string dosdev;    // "dosdev.exe" there
  std::string robocopy;  // "robocopy.exe" in the system folder
};

// One drive's batch: its drive ("C:") and its text (CR LF line ends).
struct ShadowBatch {
  std::string drive;
  std::string text;
};

// A batch per run of adjacent files on one drive. `logPath` non-empty: every copy line appends
// its report to that file. Empty when a path has no drive.
std::vector<ShadowBatch> BuildShadowBatches(const std::vector<std::string>& paths,
                                            const std::vector<std::string>& shadowNames,
                                            const ShadowBatchTools& tools, const std::string& logPath);

// Runs a command line and waits for it; its exit code (nonzero when it could not start).
using BatchRunner = std::function<platform::DWORD(const std::string& commandLine)>;

// 1 when every batch ended with exit code 0; 0 after saying why not. The batches run one after
// the other through `runner` (a hidden child process when empty); the first failing one stops
// the stage.
int TakeShadowCopyByBatch(CTaskJob& job, const BatchRunner& runner = {});

}  // namespace harrowg9
