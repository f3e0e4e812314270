/*
 * Runs the wizard's opening step, which takes a task name and media choice from the job and writes
 * both back on Next. OnInitDialog sets the members first and then pushes them to the controls;
 * OnWizardNext reads the controls first, returning -1 to stay on the page or 0 to move on. Next
 * settles the script path and leaves its decision in the shared wizard context as
 * g_bTaskOverwriteConfirmed or g_bTaskRenamed. The summary page acts on those flags when it saves,
 * so the old task is not reset or deleted here.
 */
#include "harrowg9/wizards/add_wizard_start.h"

#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "common/text_compare.h"
#include "controls/my_sheet.h"
#include "controls/task_dialog_client.h"
#include "harrowg9/engine/media_checks.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/wizards/task_wizard_context.h"
#include "harrowg9/wizards/wizard_messages.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kNameMissingText = 47947;
constexpr UINT kInvalidNameText = 47948;
constexpr UINT kTaskExistsText = 47964;
constexpr UINT kInvalidFileNameText = 65114;

}  // namespace

CAddWizardStart::CAddWizardStart(TaskDestinationText& destination, CTaskJob& job, int newTask, int renameAllowed,
                                 int scheduleOnly)
    : CMyPage(kTemplateId),
      destination_(destination),
      job_(job),
      newTask_(newTask),
      renameAllowed_(renameAllowed),
      scheduleOnly_(scheduleOnly) {}

// The first match wins, so a job with both m_bDiscTarget and m_nRemoteKind 1 shows as disc, not
// FTP.
int CAddWizardStart::SelectMediaFromJob() const {
  if (job_.m_bDiscTarget) return kMediaDisc;
  if (job_.m_nRemoteKind == 1) return kMediaFtp;
  if (job_.m_nRemoteKind == 2) return kMediaOnline;
  if (job_.m_bRemovableTarget) return kMediaRemovable;
  return kMediaLocalDisk;
}

// Rewrites all three fields so that no earlier choice lingers: going from online to removable sets
// m_bRemovableTarget and takes m_nRemoteKind from 2 to 0. A local disk is the state with all three
// cleared.
void ApplyMediaChoice(CTaskJob& job, int media) {
  job.m_bDiscTarget = media == kMediaDisc;
  job.m_bRemovableTarget = media == kMediaRemovable;
  job.m_nRemoteKind = media == kMediaFtp ? 1 : media == kMediaOnline ? 2 : 0;
}

void CAddWizardStart::OnInitDialog() {
  // Both names start out equal; OnWizardNext compares them to notice a changed name.
  if (!job_.m_strScriptPath.empty()) m_strTaskName = m_strStartName = GetTaskNameFromPath(job_.m_strScriptPath);
  m_nMedia = SelectMediaFromJob();
  UpdateControls();
  UpdateData(FALSE);
}

void CAddWizardStart::UpdateControls() {
  m_bNoticeShown = !newTask_ && !scheduleOnly_;
  m_bMediaEnabled = newTask_ != 0;
  // A nonzero m_nWizardWord overrides renameAllowed_ and wipes schedule and run state on every
  // call, including the one OnWizardNext makes.
  if (job_.m_nWizardWord) {
    m_bNameEnabled = true;
    job_.m_bScheduleOn = 0;
    job_.m_nScheduleKind = 0;
    job_.m_run = TaskRunState{};
    job_.m_nLastVolume = 0;
    job_.m_nWriteCounter = 0;
  } else {
    m_bNameEnabled = renameAllowed_ != 0;
  }
}

BOOL CAddWizardStart::OnSetActive() {
  UpdateData(FALSE);
  GetSheet()->SetWizardButtons(PSWIZB_NEXT);
  return TRUE;
}

LRESULT CAddWizardStart::OnWizardNext() {
  UpdateData(TRUE);
  if (m_strTaskName.empty()) {
    WizardMessage(*this, kNameMissingText, MB_ICONERROR);
    return -1;
  }
  if (HasInvalidNameCharacter(m_strTaskName)) {
    WizardMessage(*this, kInvalidFileNameText, MB_ICONERROR);
    return -1;
  }
  TaskWizardContext& context = CurrentTaskWizardContext();
  // The user can come back and choose another name, so both answers are dropped before deciding
  // again; a stale one would make the save reset or delete a task.
  context.g_bTaskOverwriteConfirmed = false;
  context.g_bTaskRenamed = false;

  const auto askOverwrite = [&] {
    return ShowMessageTaskText(FormatResourceString(kTaskExistsText, m_strTaskName.c_str()), MB_YESNO | MB_ICONWARNING,
                               nullptr, false) == IDYES;
  };
  if (job_.m_nWizardWord) {
    const std::string path = MakeTaskScriptPath(m_strTaskName);
    if (path.empty()) {
      WizardMessage(*this, kInvalidNameText, MB_ICONERROR);
      return -1;
    }
    if (GetPathKind(path) == PATH_FILE) {
      if (!askOverwrite()) return -1;
      // From here the job counts as an existing task, which also lets the summary page offer
      // Prepare.
      job_.m_nWizardWord = 0;
      job_.m_pCatalogItem = nullptr;
      context.g_bTaskOverwriteConfirmed = true;
    }
    job_.m_strScriptPath = path;
  } else if (!EqualsIgnoringCase(m_strTaskName, m_strStartName)) {
    // Reached only when the name differs by more than case: "Docs" changed to "DOCS" keeps its
    // script path, and just the job's task name takes the new spelling.
    const std::string path = MakeTaskScriptPath(m_strTaskName);
    if (path.empty()) {
      WizardMessage(*this, kInvalidNameText, MB_ICONERROR);
      return -1;
    }
    if (GetPathKind(path) == PATH_FILE) {
      if (!askOverwrite()) return -1;
      context.g_bTaskOverwriteConfirmed = true;
      job_.m_strTaskName = m_strTaskName;
      job_.m_strScriptPath = path;
      m_strStartName = m_strTaskName;
    } else {
      // 0 renames the task and 1 makes a new one from it; with another answer the starting name
      // returns and the page stays.
      const int choice = CheckTaskNameWithDialog();
      if (choice != 0 && choice != 1) {
        m_strTaskName = m_strStartName;
        UpdateData(FALSE);
        return -1;
      }
      // Must be set before UpdateControls, which clears the schedule and run state only while this
      // is nonzero.
      job_.m_nWizardWord = 1;
      job_.m_pCatalogItem = nullptr;
      UpdateControls();
      job_.m_strScriptPath = path;
      if (choice == 0) {
        context.g_bTaskRenamed = true;
        // Has to be taken before m_strStartName is overwritten below, since the save deletes the
        // old task by this name.
        context.g_strRenamedTaskOldName = m_strStartName;
      }
      m_strStartName = m_strTaskName;
    }
  }
  ApplyMediaChoice(job_, m_nMedia);
  job_.m_strTaskName = m_strTaskName;
  return 0;
}

}  // namespace harrowg9
