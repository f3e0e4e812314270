/*
 * Sends a read failure to the program log or to a message box depending on whether the process is
 * interactive, so that an unattended run does not stop at a box waiting for an answer.
 */
#include "harrowg9/tasks/task_read_failure.h"

#include "common/resource_strings.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kProgramTitle = 57344;
constexpr platform::UINT kInvalidTaskScript = 65171;

}  // namespace

void ReportTaskReadFailure(std::string_view text) {
  if (!IsInteractiveProcess()) {
    WriteProgramLog(text);
    return;
  }
  platform::MessageBox(0, text, LoadResString(kProgramTitle), platform::MB_OK | platform::MB_ICONSTOP);
}

void ReportInvalidTaskScript() { ReportTaskReadFailure(LoadResString(kInvalidTaskScript)); }

}  // namespace harrowg9
