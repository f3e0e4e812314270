#pragma once
// The task wizard's last page: the task's settings as a list, and the finish that saves the task
// (script, tree, reminder, tray-menu entry, schedule).
#include <vector>

#include "controls/my_page.h"
#include "harrowg9/wizards/task_summary_rows.h"

namespace harrowg9 {

class CTaskJob;
class CharrowgleamTreeView;
class TaskDestinationText;

// What the finish acts on beside the job: the task tree and the main window (both may be absent).
struct TaskFinishLinks {
  CharrowgleamTreeView* tree = nullptr;
  platform::HWND mainWindow = 0;
};

class CAddWizardPage3 : public CMyPage {
 public:
  static constexpr platform::UINT kTemplateId = 17;

  // edit: the edit variant, whose "More Options" offers no folder page.
  CAddWizardPage3(TaskDestinationText& destination, CTaskJob& job, int backUpNow, int scheduleOnly, TaskFinishLinks links,
                  int edit = 0);

  platform::BOOL OnSetActive() override;
  platform::BOOL OnWizardFinish() override;

  // 1 saved (now or before, unless the saved mark was cleared since), 0 not.
  int SaveTaskOnce();
  // Refills the rows from the job.
  void RefreshSummary();
  // Prepare: saves first, then hands over to the media preparation.
  void OnPrepare();
  // "More Options": the task's option sheet; the next Finish saves again.
  void OnMoreOptions();

  bool MoreOptionsEnabled() const { return !scheduleOnly_; }
  bool PrepareEnabled() const;
  // The rows the list shows.
  std::vector<TaskSummaryRow> m_rows;

 private:
  // false when the script could not be written (reported): the wizard stays open.
  bool SaveTask();
  bool RegisterScheduleChange(bool scheduleWasOn);
  void RestoreSchedule(const struct ScheduleRecord* oldSchedule);

  TaskDestinationText& destination_;
  CTaskJob& job_;
  int backUpNow_;
  int scheduleOnly_;
  TaskFinishLinks links_;
  int edit_;
  bool saved_ = false;
};

// The task's "Tray Menu" entry: the task name as key, the script path as value.
void AddTrayMenuEntry(const std::string& scriptPath);
void RemoveTrayMenuEntry(const std::string& scriptPath);

}  // namespace harrowg9
