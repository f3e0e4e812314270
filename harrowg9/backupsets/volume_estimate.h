#pragma once
// "Prepare Backup"'s estimate: the rows an analysis run's result turns into, from the task, the
// free space of its target and of the temporary folder's drive, and what the disc in the drive
// said. The measuring is the caller's, so every case can be given.
#include <cstdint>
#include <string>
#include <vector>

#include "harrowg9/core/analysis_result.h"

namespace harrowg9 {

// What "Prepare Backup" knows of a task.
struct VolumeTask {
  int kind = 0;    // 8: system state
  int format = 0;  // 0 ZIP, 1 backup file, 2 plain copies
  int remote = 0;  // FTP or online server
  bool keepVersions = false;
  bool hasRuns = false;  // a run left a catalog
  std::string target;
  bool removable = false;
  bool disc = false;
  std::string volumeLabel;
  bool useTemp = false;
  bool includePrevious = false;
  bool autoErase = false;

  bool LocalTarget() const { return !disc && !removable && remote == 0; }
};

inline constexpr int kSystemStateKind = 8;

struct EstimateInput {
  AnalysisResult result;
  char targetLetter = 0;
  std::uint64_t targetFree = 0;  // the target's drive, or the disc in the drive
  char tempLetter = 0;
  std::uint64_t tempFree = 0;
  // A disc task: what the disc query answered.
  bool recorderPresent = true;
  int recorderAnswer = 1;
  bool multiSession = true;
  bool fourGigabyteVolumes = false;  // "Burn"/"4GB"
};

// Volumes of `freeBytes` each that `size` needs: the integer ceiling; 0 without free space.
std::uint64_t VolumesNeeded(std::uint64_t size, std::uint64_t freeBytes);
// `part` as a percentage of `whole`, without overflow; 0 for an empty whole.
std::uint64_t PercentOf(std::uint64_t part, std::uint64_t whole);

// The rows after "Analyzing is done...".
std::vector<std::string> EstimateRows(const VolumeTask& task, const EstimateInput& input);

}  // namespace harrowg9
