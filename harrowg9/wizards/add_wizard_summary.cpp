/*
 * Lists the job's settings and saves the task when the user finishes or prepares media. Both
 * routes go through SaveTaskOnce, which checks the remote settings, keeps saves from nesting and
 * then calls SaveTask. SaveTask writes the script, then brings the tree, reminder, tray entry and
 * finally the schedule into line with it. A refused schedule change is rolled back, but the task
 * still counts as saved. saved_ makes a repeated call harmless until the page is activated again
 * or the options sheet has been opened.
 */
#include "harrowg9/wizards/add_wizard_summary.h"

#include "common/resource_strings.h"
#include "controls/my_sheet.h"
#include "controls/prepare_backup_window.h"
#include "controls/tree_prop_sheet.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/config_advanced_page.h"
#include "harrowg9/dialogs/config_ftp1.h"
#include "harrowg9/dialogs/config_online_page.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/scheduling/schedule_registration.h"
#include "harrowg9/scheduling/scheduler_links.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_schedule.h"
#include "harrowg9/tasks/task_script_writer.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/wizards/task_destination_text.h"
#include "harrowg9/wizards/task_option_pages.h"
#include "harrowg9/wizards/task_wizard_context.h"
#include "harrowg9/wizards/wizard_messages.h"
#include "platform/base/display_path.h"
#include "platform/base/file_operations.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kFtpHostMissingText = 48322;
constexpr UINT kOnlineLogonMissingText = 48323;
constexpr UINT kBackupButtonText = 47941;
constexpr UINT kPrepareQuestionText = 44052;
constexpr UINT kPrepareFromToolbarText = 44053;
constexpr UINT kTaskOptionsCaption = 47965;

}  // namespace

// RemoveTrayMenuEntry derives its key from the path in the same way, so both must be given a path
// that yields the same task name.
void AddTrayMenuEntry(const std::string& scriptPath) {
  const std::string name = GetTaskNameFromPath(scriptPath);
  WriteSettingText(settings::TrayMenuEntry(name), scriptPath);
}

void RemoveTrayMenuEntry(const std::string& scriptPath) {
  const std::string name = GetTaskNameFromPath(scriptPath);
  DeleteSetting(settings::TrayMenuEntry(name));
}

CAddWizardPage3::CAddWizardPage3(TaskDestinationText& destination, CTaskJob& job, int backUpNow, int scheduleOnly,
                                 TaskFinishLinks links, int edit)
    : CMyPage(kTemplateId),
      destination_(destination),
      job_(job),
      backUpNow_(backUpNow),
      scheduleOnly_(scheduleOnly),
      links_(links),
      edit_(edit) {}

// The start page sets m_nWizardWord to 0 when an existing task is to be replaced and to 1 when a
// changed name is still free, so Prepare is off in the second case.
bool CAddWizardPage3::PrepareEnabled() const { return job_.m_nWizardWord == 0; }

BOOL CAddWizardPage3::OnSetActive() {
  CMySheet* sheet = GetSheet();
  sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
  if (backUpNow_) sheet->SetButtonText(PSWIZB_FINISH, LoadResString(kBackupButtonText));
  // Earlier pages may have changed the job since the last save, so an old saved mark must not make
  // Finish skip the work.
  saved_ = false;
  RefreshSummary();
  return TRUE;
}

void CAddWizardPage3::RefreshSummary() {
  m_rows = FillTaskSummaryList(destination_, job_);
  UpdateData(FALSE);
}

BOOL CAddWizardPage3::OnWizardFinish() { return SaveTaskOnce() ? TRUE : FALSE; }

int CAddWizardPage3::SaveTaskOnce() {
  TaskWizardContext& context = CurrentTaskWizardContext();
  if (saved_) return 1;
  // SaveTask shows messages and sends window messages, so another request could arrive while it
  // runs; that one is answered with 0 and no second save starts.
  if (context.g_bSavingTask) return 0;
  UpdateData(TRUE);
  if (job_.m_nRemoteKind == 1 && job_.m_pFTP1->m_strHost.empty()) {
    WizardMessage(*this, kFtpHostMissingText, MB_OK | MB_ICONERROR);
    return 0;
  }
  if (job_.m_nRemoteKind == 2 && job_.m_pOnline->m_strLogon.empty()) {
    WizardMessage(*this, kOnlineLogonMissingText, MB_OK | MB_ICONERROR);
    return 0;
  }
  // Stays set just for the call and is cleared on failure too; left set, it would make each later
  // attempt return 0.
  context.g_bSavingTask = true;
  const bool written = SaveTask();
  context.g_bSavingTask = false;
  if (!written) return 0;
  saved_ = true;
  return 1;
}

bool CAddWizardPage3::SaveTask() {
  TaskWizardContext& context = CurrentTaskWizardContext();
  const std::string script = job_.m_strScriptPath;
  const std::string name = GetTaskNameFromPath(script);
  // Must be read before WriteTaskScript writes to the same path. It serves twice: to tell whether
  // the schedule was switched on or off, and as the copy to put back when a scheduler refuses.
  const std::optional<ScheduleRecord> oldSchedule = ReadTaskSchedule(script);
  const bool scheduleWasOn = oldSchedule && oldSchedule->scheduleOn;

  // The new script first: until it stands, the task it replaces keeps its backups.
  if (!WriteTaskScript(script, job_, destination_.Text())) {
    WizardMessageText(
        *this, FormatText("The task script file '%s' could not be written.", platform::ToDisplayPath(script).c_str()),
        MB_OK | MB_ICONERROR);
    return false;
  }
  // The start page sets at most one of the two flags. Each is cleared once handled, so saving
  // again after "More Options" does not reset or delete a task a second time.
  if (context.g_bTaskOverwriteConfirmed) {
    if (links_.tree) links_.tree->ResetTaskByName(job_.m_strTaskName.empty() ? name : job_.m_strTaskName, false);
    context.g_bTaskOverwriteConfirmed = false;
    PostTaskScriptChanged(script);
  } else if (context.g_bTaskRenamed) {
    if (links_.tree) links_.tree->DeleteTaskByName(context.g_strRenamedTaskOldName, false);
    context.g_bTaskRenamed = false;
  }
  // The path is forgotten after the deletion, or a second save would delete whatever stands there
  // by then.
  if (!context.m_strConfirmedOverwrite.empty()) {
    DeleteFile(context.m_strConfirmedOverwrite);
    context.m_strConfirmedOverwrite.clear();
  }

  CConfigAdvancedPage& advanced = *job_.m_pAdvanced;
  // An unchanged reminder is left alone. One that was switched off is deleted only if it is
  // registered.
  if (advanced.ReminderChangedSinceSnapshot()) {
    if (advanced.m_bNotify) {
      RegisterBackupReminder(job_, advanced.m_nNotifyDays);
    } else if (HasBackupReminder(script)) {
      DeleteBackupReminder(script);
    }
  }
  if (advanced.TrayMenuChangedSinceSnapshot()) {
    // The entry is stored before the main window gets ID_USER_SCHEDULER, and that command is sent
    // only if no user scheduler is running. Without a main window the entry alone is written.
    if (advanced.m_bTrayMenu) {
      AddTrayMenuEntry(script);
      if (!IsUserSchedulerRunning() && links_.mainWindow)
        SendMessage(links_.mainWindow, WM_COMMAND, ID_USER_SCHEDULER, 0);
    } else {
      RemoveTrayMenuEntry(script);
    }
  }
  // The start page sets this pointer to null when the task becomes new or replaces another, hence
  // the test.
  if (job_.m_pCatalogItem) job_.m_pCatalogItem->m_strNodeScript = script;

  // A refusal does not fail the save: the script stays written, its schedule is put back, and the
  // function still returns true.
  if (!RegisterScheduleChange(scheduleWasOn)) RestoreSchedule(oldSchedule ? &*oldSchedule : nullptr);

  if (links_.tree && links_.mainWindow) {
    // The catalog is shown anew only if the saved task is the selected item at the tree's top
    // level.
    const HTREEITEM item = links_.tree->FindTaskItemByScript(script);
    if (item != 0 && item == links_.tree->GetSelectedItem() && links_.tree->Nodes().Level(item) == 0)
      SendMessage(links_.mainWindow, UM_SHOW_CATALOG, item, 2);
  }
  return true;
}

// false when a scheduler refused the change.
bool CAddWizardPage3::RegisterScheduleChange(bool scheduleWasOn) {
  const TaskWizardContext& context = CurrentTaskWizardContext();
  const std::string& script = job_.m_strScriptPath;
  // The job already holds the new session choice, so the old registration is deleted with the flag
  // remembered from loading. If that is refused, nothing further is tried.
  if (scheduleWasOn && context.g_bLoadedUserSession != (job_.m_bRunInUserSession != 0)) {
    if (!DeleteTaskSchedule(script, context.g_bLoadedUserSession ? 1 : 0, false)) return false;
  }
  const bool scheduleOn = job_.m_bScheduleOn != 0;
  // Off to on registers the task. On to off deletes it, and finding nothing registered counts as
  // success.
  if (scheduleOn != scheduleWasOn) {
    if (scheduleOn) return RegisterTaskSchedule(job_) != 0;
    if (IsTaskScheduled(script, job_)) return DeleteTaskSchedule(script, job_.m_bRunInUserSession, false) != 0;
    return true;
  }
  // Reached when the on/off state did not change: a schedule that stays on is registered again
  // only if it was edited, and one that stays off needs nothing.
  if (scheduleOn && context.g_bScheduleChanged) return RegisterTaskSchedule(job_) != 0;
  return true;
}

// The schedule the script had goes back into script and job; a task that had none keeps none,
// so that script and scheduler agree.
void CAddWizardPage3::RestoreSchedule(const ScheduleRecord* oldSchedule) {
  WizardMessageText(*this, "Restore schedule option", MB_OK);
  if (oldSchedule) {
    // Script and job are both set back, so the next save compares against the schedule that really
    // applies.
    WriteTaskSchedule(job_.m_strScriptPath, *oldSchedule);
    ApplyScheduleToJob(job_, *oldSchedule);
    return;
  }
  // Without an earlier schedule, the one just written is read back and merely switched off; its
  // other values stay in the script.
  std::optional<ScheduleRecord> saved = ReadTaskSchedule(job_.m_strScriptPath);
  if (!saved) return;
  saved->scheduleOn = 0;
  WriteTaskSchedule(job_.m_strScriptPath, *saved);
  job_.m_bScheduleOn = 0;
}

void CAddWizardPage3::OnPrepare() {
  if (WizardMessage(*this, kPrepareQuestionText, MB_YESNO) != IDYES) return;
  // The preparation is given the script path, so the script has to be written first. If the
  // preparation then cannot open, the task remains saved.
  if (!SaveTaskOnce()) return;
  const HWND owner = GetSheet() ? GetSheet()->ParentWindow() : 0;
  if (!OpenPrepareBackup(owner, job_.m_strScriptPath, 0)) WizardMessage(*this, kPrepareFromToolbarText, MB_OK);
}

void CAddWizardPage3::OnMoreOptions() {
  if (scheduleOnly_) return;
  CTreePropSheet sheet(kTaskOptionsCaption, GetSheet() ? GetSheet()->ParentWindow() : 0);
  for (COptionPage* page : TaskOptionPages(job_, edit_ != 0)) sheet.AddPage(page);
  // Confirmed changes stay in the job's pages and a cancelled sheet restores them; either way the
  // next Finish saves again.
  sheet.DoModal();
  // The sheet may have changed what the rows show, so they are built again whichever way it was
  // closed.
  RefreshSummary();
  saved_ = false;
}

}  // namespace harrowg9
