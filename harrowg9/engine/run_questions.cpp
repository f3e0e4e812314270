#include "harrowg9/engine/run_questions.h"

#include "common/resource_strings.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kApplicationTitle = 57344;

}  // namespace

platform::HWND RunMessageWindow(const CTaskJob& job) {
  if (const CDoubleProgress* progress = JobProgress(job); progress != nullptr && progress->GetSafeHwnd() != 0) {
    return progress->GetSafeHwnd();
  }
  return MainWindowHandle.load();
}

int AskRunQuestion(platform::HWND owner, const std::string& text, platform::UINT type, int unattendedAnswer) {
  platform::MessageBoxRequest request;
  request.owner = owner;
  request.text = text;
  request.caption = LoadResString(kApplicationTitle);
  request.type = type;
  request.unattendedAnswer = unattendedAnswer;
  return platform::CurrentPrompter()->MessageBox(request);
}

}  // namespace harrowg9
