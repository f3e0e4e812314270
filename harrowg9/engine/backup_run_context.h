#pragma once
// The run context of a backup: what the ZIP engine's status and progress callbacks share with
// the worker during the one engine call. The run thread makes it and keeps it in the job.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "harrowg9/engine/zip_stage_ahead.h"
#include "harrowg9/tasks/task_job.h"
#include "zipengine/parallel_packer.h"

namespace harrowg9 {

class CDoubleProgress;

// The last code after a status text that carried an item number.
inline constexpr int kLastCodeItemText = 999;

struct BackupRunContext {
  CDoubleProgress* progress = nullptr;  // null for a run without a progress window
  unsigned currentItem = 0;
  unsigned itemCount = 0;
  int totalKnown = 0;
  // Set by a callback that failed; the engine is stopped at its next callback and the worker
  // fails the run. Read by the worker's thread and set on it, but also by questions answered
  // on other threads.
  std::atomic<int> runError{0};
  int lastCode = 0;
  // Texts the callbacks show for every file: the two resource texts, loaded once, and the
  // item's text, made anew in the room it keeps.
  std::string compressingCaption;
  std::string itemStatusPrefix;
  std::string itemText;
  // Burns one volume of a spanned disc backup; 1 when burned. Set by the run when it writes to a
  // disc; without it a volume cannot go onto a disc.
  std::function<int(CTaskJob& job, const std::string& volumePath)> burnVolume;
  // Packs the files of a ZIP backup while its scan still walks, fed by the scan; the engine takes
  // its results. Null when the run packs nothing ahead.
  std::unique_ptr<zipengine::ParallelPacker> packAhead;
  // With it, a run that stores while it scans: the engine takes the scan's items and the packer's
  // results. Null otherwise. Let go before the packer.
  std::unique_ptr<ZipStageAhead> storingAhead;
};

// The run's progress window; null when the run has none.
inline CDoubleProgress* JobProgress(const CTaskJob& job) {
  return job.m_run.runContext != nullptr ? job.m_run.runContext->progress : nullptr;
}

}  // namespace harrowg9
