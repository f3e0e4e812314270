#include "harrowg9/core/program_log_prompter.h"

#include "common/run_log_scope.h"
#include "common/task_log.h"
#include "harrowg9/core/program_log.h"
#include "platform/ui/headless_prompter.h"

namespace harrowg9 {

platform::LogSink ProgramLogSink() {
  return [standardError = platform::StandardErrorLogSink()](const std::string& line) {
    // Questions of the start-up come before the log is open; they must not be lost.
    if (ProgramLogPath().empty()) {
      standardError(line);
    } else {
      WriteProgramLog(line);
    }
    if (CLog* runLog = CurrentRunLog()) runLog->WriteStampedLine(line);
  };
}

std::shared_ptr<platform::Prompter> MakeProgramLogPrompter() {
  return std::make_shared<platform::HeadlessPrompter>(ProgramLogSink());
}

}  // namespace harrowg9
