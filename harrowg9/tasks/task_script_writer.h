#pragma once
// Writing a task script from a job.
#include <string>

namespace harrowg9 {

class CTaskJob;

// Writes the job as the task script at the path, `targetPath` as the task's target. 1 written;
// 0 when a text does not fit the record (nothing is written) or the file could not be written
// (the old file stays). An empty volume label becomes "HGM" in the job first.
int WriteTaskScript(const std::string& scriptPath, CTaskJob& job, const std::string& targetPath);

}  // namespace harrowg9
