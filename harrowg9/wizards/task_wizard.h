#pragma once
// The task wizard's three variants: which pages in which order, with their header texts, the
// window title and the result. The schedule and summary pages are made by the caller's makers,
// so the runners that finish a task own what the finish does.
#include <functional>
#include <memory>
#include <vector>

#include "controls/my_page.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class CMySheet;
class CTaskJob;
class TaskDestinationText;

enum class TaskWizardVariant {
  // A new task, an existing task without backups, a preset.
  NewTask,
  // A task that has backups.
  Edit,
  ScheduleOnly,
};

struct TaskWizardPageMakers {
  // The schedule page (template 151).
  std::function<std::unique_ptr<CMyPage>(CTaskJob& job)> schedule;
  // The summary page (template 17) with its edit and schedule-only flags.
  std::function<std::unique_ptr<CMyPage>(TaskDestinationText& destination, CTaskJob& job, int edit, int scheduleOnly)>
      summary;
};

class TaskWizard {
 public:
  // renameAllowed: the new-task variant of an existing script without backups. The pages are
  // made here, from the job as it stands (a system-state job skips sources and format).
  TaskWizard(TaskWizardVariant variant, TaskDestinationText& destination, CTaskJob& job, int renameAllowed,
             const TaskWizardPageMakers& makers);
  ~TaskWizard();
  TaskWizard(const TaskWizard&) = delete;
  TaskWizard& operator=(const TaskWizard&) = delete;

  const std::vector<std::unique_ptr<CMyPage>>& Pages() const { return pages_; }
  platform::UINT CaptionId() const;

  // Runs the sheet modally: ID_WIZFINISH when the user finished, IDCANCEL otherwise (a cancel,
  // or a wizard that could not be shown).
  int Run(platform::HWND parent);

 private:
  void Add(std::unique_ptr<CMyPage> page, platform::UINT titleId, platform::UINT subtitleId);

  TaskWizardVariant variant_;
  std::vector<std::unique_ptr<CMyPage>> pages_;
};

// The sheet's answer as the variant's result: only a finish counts as finished.
int TaskWizardResult(int sheetResult);

}  // namespace harrowg9
