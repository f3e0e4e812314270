#pragma once
// The prompter of the program when it runs without a display. Nobody can answer, so every
// question takes the answer its caller declared for unattended runs, or the default button, at
// once, and question and answer become a line of the program log ("<caption>: <text> [Yes]"), and
// of the run's task log when the asking thread works for a run that opened a RunLogScope.
#include <memory>

#include "platform/ui/log_sink.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

// Program log (standard error while it is not open yet) and the calling thread's run log.
platform::LogSink ProgramLogSink();

std::shared_ptr<platform::Prompter> MakeProgramLogPrompter();

}  // namespace harrowg9
