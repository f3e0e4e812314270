/*
 * Builds the run's message boxes and passes them to the current prompter. AskToDeleteTempFile
 * rests on AskRunQuestion and acts on the answer itself: it deletes the file, or records in the
 * job's run state and log that it stays.
 */
#include "harrowg9/engine/run_questions.h"

#include "common/resource_strings.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/display_path.h"
#include "platform/base/file_operations.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

platform::HWND RunMessageWindow(const CTaskJob& job) {
  // A progress object may exist without a window, so its handle is tested too before it is taken
  // as the owner.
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

void AskToDeleteTempFile(CTaskJob& job, platform::HWND owner, const std::string& text, const std::string& path,
                         int unattendedAnswer) {
  // Only IDYES deletes; any other result counts as a No and keeps the file.
  if (AskRunQuestion(owner, text, platform::MB_YESNO | platform::MB_ICONEXCLAMATION, unattendedAnswer) ==
      platform::IDYES) {
    platform::DeleteFile(path);
    return;
  }
  job.m_run.workingFolderKept = true;
  LogJobLineColored(job, FormatText("Temp file kept: %s", platform::ToDisplayPath(path).c_str()), kRunLogBlack);
}

}  // namespace harrowg9
