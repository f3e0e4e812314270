#pragma once
// The summary page's list: one row per setting of the task, as the finish will write it.
#include <string>
#include <vector>

namespace harrowg9 {

class CTaskJob;
class TaskDestinationText;

struct TaskSummaryRow {
  std::string name;
  // Everything after the first ':' of the row's text, the blank after it included.
  std::string value;
};

// "Back up from: " with the first quoted source, and " and more" when there is a second.
std::string BuildSourceSummaryText(const CTaskJob& job);

// The rows in order; the job's option pages must exist.
std::vector<TaskSummaryRow> FillTaskSummaryList(const TaskDestinationText& destination, const CTaskJob& job);

}  // namespace harrowg9
