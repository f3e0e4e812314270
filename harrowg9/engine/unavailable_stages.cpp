/*
 * Turns a stage that cannot run into one text, written to the program log with the task's name and
 * to the run's log without it.
 */
#include "harrowg9/engine/unavailable_stages.h"

#include "common/resource_strings.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

std::string NotAvailable(const char* stage) { return FormatText("%s is not available yet", stage); }

void NoteInProgramLog(const CTaskJob& job, const std::string& text) {
  WriteProgramLog(FormatText("Backup - %s: %s", job.m_strTaskName.c_str(), text.c_str()));
}

// A stage beside the backup: one line, and the run goes on.
void Skipped(CTaskJob& job, const char* stage) {
  const std::string text = NotAvailable(stage);
  NoteInProgramLog(job, text);
  LogJobLine(job, text);
}

}  // namespace

// The drive parameter is unnamed because it is neither read nor changed: the caller's value stays
// as it was.
int AskForTargetDrive(CTaskJob& job, std::string&) {
  Skipped(job, "Choosing another drive");
  return platform::IDCANCEL;
}

}  // namespace harrowg9
