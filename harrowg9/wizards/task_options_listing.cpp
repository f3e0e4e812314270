/*
 * Loads one task script into a temporary job and turns that job into list rows, handing back the
 * task's comment on request.
 */
#include "harrowg9/wizards/task_options_listing.h"

#include <memory>

#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "harrowg9/wizards/task_destination_text.h"
#include "harrowg9/wizards/task_summary_rows.h"

namespace harrowg9 {

std::string ListTaskOptions(TaskOptionsList& list, const std::string& script, platform::HWND, int wantComment) {
  std::string comment;
  auto job = std::make_unique<CTaskJob>();
  job->Reset();
  job->m_strScriptPath = script;
  // The pages read the user's defaults and never write them back.
  job->CreatePages();
  std::string destination;
  if (LoadTaskScript(job->m_strScriptPath, destination, *job, nullptr)) {
    list.ClearOptionRows();
    // The filler dereferences the job's option pages, so CreatePages has to run before this point.
    for (const TaskSummaryRow& row : FillTaskSummaryList(TaskDestinationText(destination), *job))
      list.AddOptionRow(row.name, row.value);
    if (wantComment != 0 && job->m_bComment != 0) comment = job->m_strComment;
  }
  // Reached after a failed load too; the comment was copied out, so it outlives the job given away
  // here.
  FreeTaskJobListing(std::move(job));
  return comment;
}

}  // namespace harrowg9
