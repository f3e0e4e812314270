#pragma once
// Which option-page settings the task record holds and where: the reader and the writer walk
// the binding lists of a job's pages and move each setting found here between its member and
// its record field.
#include "harrowg9/dialogs/option_binding.h"
#include "records/task_record.h"

namespace harrowg9 {

class CTaskJob;

// The job's binding of a setting; null when no page of the job binds it.
const OptionBinding* FindJobBinding(const CTaskJob& job, const Setting& setting);

// The settings of the job's pages into the record; false when a text does not fit its field.
bool PutPageSettings(const CTaskJob& job, TaskRecord& record);
// The record's settings into the job's pages. Settings the layout does not hold keep the
// values the pages have.
void TakePageSettings(const TaskRecord& record, TaskRecordLayout layout, CTaskJob& job);

}  // namespace harrowg9
