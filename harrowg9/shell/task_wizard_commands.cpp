// The task commands of the main frame: every way of making, editing, copying, scheduling or
// starting one task goes through OpenTaskWizard.
#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "harrowg9/views/batch_backup_question.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/wizards/add_wizard_schedule.h"
#include "harrowg9/wizards/add_wizard_summary.h"
#include "harrowg9/wizards/scheduler_dlg.h"
#include "harrowg9/wizards/task_destination_text.h"
#include "harrowg9/wizards/task_wizard.h"
#include "platform/base/display_path.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kRunQuestionText = 65532;
constexpr platform::UINT kServerSuffix = 48373;
constexpr platform::UINT kDiscSuffix = 48408;
constexpr platform::UINT kSelectTaskText = 48501;
constexpr platform::UINT kOpenFileTitle = 129;
constexpr platform::UINT kTaskScriptFilter = 61227;

}  // namespace

// Supplies the wizard's last pages, which need things only the frame has. The summary maker keeps
// `this` and hands out a plain pointer to the tree, so the makers and their pages must not outlive
// the frame.
TaskWizardPageMakers CMainFrame::TaskFinishMakers() {
  TaskWizardPageMakers makers;
  makers.schedule = [](CTaskJob& job) -> std::unique_ptr<CMyPage> { return std::make_unique<CAddWizardPage21>(job); };
  makers.summary = [this](TaskDestinationText& destination, CTaskJob& job, int edit, int scheduleOnly) {
    // The page is given runWithoutAsking_, the same mark OpenTaskWizard looks at after the wizard
    // has closed.
    return std::make_unique<CAddWizardPage3>(destination, job, runWithoutAsking_, scheduleOnly,
                                             TaskFinishLinks{tree_.get(), GetSafeHwnd()}, edit);
  };
  return makers;
}

// `target` goes both ways: it is the starting destination, and afterwards holds the wizard's, also
// after a cancel. Callers must look at the result before using it.
int CMainFrame::RunNewTaskWizard(CTaskJob& job, std::string& target, int edit) {
  TaskDestinationText destination(target);
  if (!job.m_strScriptPath.empty()) {
    // A script that cannot be read was reported; the wizard starts as for a new task.
    std::string loaded;
    // The destination is replaced only after a successful load; otherwise the one passed in stays.
    if (LoadTaskScript(job.m_strScriptPath, loaded, job, nullptr)) destination.Assign(loaded);
  }
  TaskWizard wizard(TaskWizardVariant::NewTask, destination, job, edit, TaskFinishMakers());
  const int result = wizard.Run(GetSafeHwnd());
  target = destination.Text();
  return result;
}

int CMainFrame::RunEditTaskWizard(CTaskJob& job, std::string& target) {
  return RunLoadedTaskWizard(TaskWizardVariant::Edit, job, target);
}

int CMainFrame::RunScheduleWizard(CTaskJob& job, std::string& target) {
  return RunLoadedTaskWizard(TaskWizardVariant::ScheduleOnly, job, target);
}

// Editing and scheduling need the task's script: one that cannot be loaded shows nothing.
int CMainFrame::RunLoadedTaskWizard(TaskWizardVariant variant, CTaskJob& job, std::string& target) {
  std::string loaded;
  // The caller sees the same answer as for a cancelled wizard, and `target` is left untouched.
  if (!LoadTaskScript(job.m_strScriptPath, loaded, job, nullptr)) return platform::IDCANCEL;
  TaskDestinationText destination(loaded);
  TaskWizard wizard(variant, destination, job, 0, TaskFinishMakers());
  const int result = wizard.Run(GetSafeHwnd());
  target = destination.Text();
  return result;
}

// A new task appears in the tree selected; one that replaced a task of its name is selected.
void CMainFrame::ShowNewTask(const CTaskJob& job) {
  const std::string name = GetTaskNameFromPath(job.m_strScriptPath);
  // A path that yields no task name has nothing to show in the tree.
  if (name.empty()) return;
  platform::HTREEITEM item = tree_->FindTaskItem(name);
  // Looking up first keeps a task saved again under its name from getting a second node.
  if (item == 0) item = tree_->AddTaskItem(name, -1);
  if (item != 0) tree_->SelectItem(item);
}

// Works on a fresh job in one of four ways. Mode 1 runs the new-task wizard, mode 2 goes straight
// to the run, mode 3 only schedules, and any other mode edits. Modes 1 and 2 can end in a run;
// `shutdown` matters only for that run.
void CMainFrame::OpenTaskWizard(const std::string& path, int mode, int shutdown) {
  auto job = std::make_unique<CTaskJob>();
  job->Reset();
  job->m_strScriptPath = path;
  // Without a script there is nothing to run, schedule or edit, so even mode 3 becomes a new task.
  // This must come before the mark below, which is derived from the mode.
  if (path.empty()) mode = 1;
  // This mark later decides whether the finished task is shown in the tree. It starts at 1 only
  // for a new task; the wizard gets the job and may change it.
  job->m_nWizardWord = mode == 1 ? 1 : 0;
  job->m_nSourceKind = kSourceKindUnset;
  job->CreatePages();
  std::string target;
  bool askToRun = false;
  switch (mode) {
    case 1:
      // Leaving the wizard in any way but Finish skips both the tree and the question about
      // running.
      if (RunNewTaskWizard(*job, target, 0) != static_cast<int>(ID_WIZFINISH)) break;
      if (job->m_nWizardWord) ShowNewTask(*job);
      askToRun = true;
      break;
    case 2:
      // No wizard is opened and no script is read here, so `target` stays empty; the mark lets the
      // run start without the question that would show it.
      runWithoutAsking_ = 1;
      askToRun = true;
      break;
    case 3:
      RunScheduleWizard(*job, target);
      break;
    default:
      // The run count in the task's job file chooses the wizard. With a count of 1 or more the
      // edit wizard opens; with 0 the new-task wizard opens on the existing script, its edit
      // argument set to 1.
      if (ReadJobRunCount(MakeJobFilePath(GetTaskNameFromPath(path))) > 0) {
        RunEditTaskWizard(*job, target);
      } else if (RunNewTaskWizard(*job, target, 1) == static_cast<int>(ID_WIZFINISH) &&
                 job->m_nWizardWord) {
        // The mark started at 0 in this mode, so a node is shown only if it was set while the
        // wizard ran.
        ShowNewTask(*job);
      }
      break;
  }
  // A task with its schedule on is not started unasked: clearing the mark brings the question
  // back.
  if (job->m_bScheduleOn) runWithoutAsking_ = 0;
  if (askToRun) {
    std::string shownTarget = platform::ToDisplayPath(target);
    if (job->m_nRemoteKind) {
      shownTarget += LoadResString(kServerSuffix);
    } else if (job->m_bDiscTarget) {
      shownTarget += LoadResString(kDiscSuffix);
    }
    // Read only after the schedule test above, which may have cleared the mark.
    bool run = runWithoutAsking_ != 0;
    if (!run) {
      platform::MessageBoxRequest question;
      question.owner = GetSafeHwnd();
      question.text = FormatResourceString(kRunQuestionText, shownTarget.c_str());
      question.caption = LoadResString(kApplicationTitle);
      question.type = platform::MB_YESNO | platform::MB_ICONQUESTION;
      // Unattended, the question answers itself with "No", so no run starts without a user's word.
      question.unattendedAnswer = platform::IDNO;
      run = platform::CurrentPrompter()->MessageBox(question) == platform::IDYES;
    }
    // The path comes from the job, not from `path`, which is empty for a new task and may differ
    // from what the wizard saved.
    if (run) runner_.RunTaskScript(job->m_strScriptPath, shutdown, 0, 1, PendingRunToken());
  }
  // The mark is a member and outlives this call; left set, it would let the next task start
  // without its question.
  runWithoutAsking_ = 0;
  // Ownership of the job passes on here, so nothing may use it after this line.
  FreeTaskJobListing(std::move(job));
}

void CMainFrame::OpenNewTaskWizard() { OpenTaskWizard("", 1, 0); }

// The command is enabled only while no run is pending, so the count the batch starts from is 0.
void CMainFrame::RunBatchBackupCommand() {
  const BatchBackupAnswer answer = AskBatchBackup(GetSafeHwnd(), *tree_);
  if (!answer.backup) return;
  if (answer.shutdown != 0) {
    // Both flags are set before the batch begins, so its runs start with the shutdown asked for
    // and with no failure left over from earlier runs.
    ShutdownWhenDoneFlag = 1;
    RunFailureFlag = 0;
  }
  tree_->RunBatchBackup();
}

// Mode 3 opens the schedule part only and never leads to a run.
void CMainFrame::OpenTaskWizardForPath(const std::string& scriptPath) { OpenTaskWizard(scriptPath, 3, 0); }

void CMainFrame::ShowScheduler() {
  // The callback keeps `this`, which is sound because the dialog is local and modal and ends
  // before the frame's method returns.
  CScheduler dialog(*tree_, [this](const std::string& scriptPath) { OpenTaskWizardForPath(scriptPath); }, GetSafeHwnd());
  dialog.DoModal();
}

// The task commands act on the selected task; without one the user is told to pick one.
void CMainFrame::OpenSelectedTaskWizard(int mode, int shutdown) {
  // Read once, before the wizard opens, so a selection changed later does not switch the task
  // being worked on.
  const std::string script = tree_->GetSelectedTaskScript();
  if (script.empty()) {
    platform::MessageBox(GetSafeHwnd(), LoadResString(kSelectTaskText), LoadResString(kApplicationTitle),
                         platform::MB_OK | platform::MB_ICONSTOP);
    return;
  }
  OpenTaskWizard(script, mode, shutdown);
}

void CMainFrame::ImportTaskScript() {
  platform::FileDialogRequest request;
  request.owner = GetSafeHwnd();
  request.title = LoadResString(kOpenFileTitle);
  request.filter = LoadResString(kTaskScriptFilter);
  // Starts in the folder archives were last opened from, which OpenArchiveFiles keeps up to date.
  request.initialFolder = lastOpenFolder_;
  request.flags =
      platform::OFN_HIDEREADONLY | platform::OFN_PATHMUSTEXIST | platform::OFN_FILEMUSTEXIST | platform::OFN_EXPLORER;
  platform::FileDialogResult result;
  if (!platform::CurrentPrompter()->FileDialog(request, result) || result.paths.empty()) return;
  // Mode 1 with a path: the wizard loads the chosen script as its starting settings, and finishing
  // it shows the task in the tree like a new one.
  OpenTaskWizard(result.paths.front(), 1, 0);
}

}  // namespace harrowg9
