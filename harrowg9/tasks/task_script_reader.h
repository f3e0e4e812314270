#pragma once
// Reading task scripts of every layout into a job, and the member itself for the other readers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/task_record.h"

struct ZipCallbackContext;

namespace harrowg9 {

class CTaskJob;

// The task script's member, raw and parsed. None when the file cannot be read or holds no task
// record; with `report` the failure is reported ("Invalid or empty task script file!").
struct LoadedTaskMember {
  std::vector<std::uint8_t> bytes;
  TaskMember parsed;
};
std::optional<LoadedTaskMember> ReadTaskMember(const std::string& scriptPath, bool report,
                                               ZipCallbackContext* context = nullptr);

// Loads the task script into the job, whose pages must exist: stored fields, page members, the
// log file name and the source list; `targetPath` receives the task's target. 1 loaded, 0 failed
// (reported). `context` is the engine-message context of a caller with a window, or null.
int LoadTaskScript(const std::string& scriptPath, std::string& targetPath, CTaskJob& job,
                   ZipCallbackContext* context);

// The source list of a task script of any layout; 0 (reported) when it cannot be read.
int AddFilesToTaskScript(const std::string& scriptPath, std::string& sources);

}  // namespace harrowg9
