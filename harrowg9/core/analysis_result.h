#pragma once
// What a scan-only run measured for the "Prepare Backup" dialog that asked for it
// (UM_ANALYSIS_DONE; the record is valid during the call).
#include <cstdint>

namespace harrowg9 {

struct AnalysisResult {
  std::uint32_t files = 0;      // files to back up
  std::uint64_t totalSize = 0;  // their size before compression
  std::uint32_t skipped = 0;    // files the target's limits refused
};

}  // namespace harrowg9
