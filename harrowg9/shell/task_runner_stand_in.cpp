#include "harrowg9/shell/task_runner.h"

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

// A start asked for by a command text (interactive mark off) is reported in the program log,
// also in a process the user watches: the scheduler's starts must not wait for an answer.
void ReportRunnerFailure(const std::string& text, int interactive) {
  if (UnattendedFlag) {
    ReportUnattendedFailure(text);
  } else if (!interactive) {
    WriteProgramLog(text);
  } else {
    platform::MessageBox(0, text, LoadResString(57344), platform::MB_OK | platform::MB_ICONERROR);
  }
}

}  // namespace

int TaskRunnerStandIn::RunTaskScript(const std::string& scriptPath, int, platform::HWND, int interactive,
                                     PendingRunToken) {
  std::string path = scriptPath;
  if (IsRelativePath(path)) path = JoinPath(GetProcessFolder(ProcessFolder::ScriptFolderPath), path);
  if (path.empty() || GetPathKind(path) != PATH_FILE) {
    ReportRunnerFailure(FormatText("Failed to backup.  Cannot locate task script file %s!", path.c_str()), interactive);
    return 0;
  }
  WriteProgramLog("Task script handed to the task runner (runs are not available yet): " + path);
  return 1;
}

}  // namespace harrowg9
