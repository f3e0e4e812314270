#pragma once
// The task wizard's first page: the task's name and the kind of backup media. Its Next decides
// whether the script is new, replaces an existing task, renames the task or becomes a new task
// based on the edited one.
#include <string>

#include "controls/my_page.h"

namespace harrowg9 {

class CTaskJob;
class TaskDestinationText;

// The media choice, in the order of the page's radios.
enum : int {
  kMediaLocalDisk = 0,
  kMediaRemovable = 1,
  kMediaDisc = 2,
  kMediaFtp = 3,
  kMediaOnline = 4,
};

class CAddWizardStart : public CMyPage {
 public:
  static constexpr platform::UINT kTemplateId = 48486;

  // The job and the destination outlive the page. The destination is kept for the later pages
  // and not used here.
  CAddWizardStart(TaskDestinationText& destination, CTaskJob& job, int newTask, int renameAllowed, int scheduleOnly);

  void OnInitDialog() override;
  platform::BOOL OnSetActive() override;
  platform::LRESULT OnWizardNext() override;

  // The media choice the job's target flags give.
  int SelectMediaFromJob() const;
  // Which controls are enabled and shown; a new task also forgets its schedule and last run.
  void UpdateControls();

  std::string m_strTaskName;
  int m_nMedia = kMediaLocalDisk;
  // The name the page started with, updated when the page accepts a new name.
  std::string m_strStartName;

  // What the window shows and lets the user change.
  bool m_bNoticeShown = false;
  bool m_bNameEnabled = true;
  bool m_bMediaEnabled = true;

 private:
  TaskDestinationText& destination_;
  CTaskJob& job_;
  int newTask_;
  int renameAllowed_;
  int scheduleOnly_;
};

// Sets the job's target flags from a media choice.
void ApplyMediaChoice(CTaskJob& job, int media);

}  // namespace harrowg9
