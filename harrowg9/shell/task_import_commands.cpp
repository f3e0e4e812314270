// The frame's commands that bring tasks and archives in without the wizard's blank start:
// Import Task, the preset commands, task templates, File Open and the presets of the first start.
#include <algorithm>

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/os_version_class.h"
#include "harrowg9/taskimport/import_task_file.h"
#include "harrowg9/taskimport/preset_tasks.h"
#include "harrowg9/taskimport/task_template.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_writer.h"
#include "harrowg9/wizards/task_destination_text.h"
#include "harrowg9/wizards/task_wizard.h"
#include "platform/base/display_path.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kOpenFileTitle = 129;
constexpr platform::UINT kArchiveFilter = 20;
constexpr platform::UINT kExportFilter = 201;
constexpr platform::UINT kGetFilesTitle = 47996;
constexpr platform::UINT kTemplateFilter = 48277;
constexpr platform::UINT kTemplatesFolder = 48278;
constexpr platform::UINT kInvalidTemplateText = 48279;
constexpr platform::UINT kRunQuestionText = 65532;
constexpr platform::UINT kServerSuffix = 48373;
constexpr platform::UINT kDiscSuffix = 48408;
constexpr platform::DWORD kOpenFlags = platform::OFN_EXPLORER | platform::OFN_FILEMUSTEXIST |
                                       platform::OFN_PATHMUSTEXIST | platform::OFN_ALLOWMULTISELECT |
                                       platform::OFN_HIDEREADONLY;

}  // namespace

// Returns true when the id was one of these commands, also when the user then cancelled; false
// leaves the id to the caller.
bool CMainFrame::HandleTaskImportCommand(platform::UINT id) {
  // Kind 0 is a valid preset, so only a negative kind means that the id is no preset command and
  // goes on to the switch.
  if (const int kind = PresetKindOfCommand(id); kind >= 0) {
    // A preset made before opens in the wizard instead of being made twice.
    if (const std::string script = tree_->FindTaskScriptByKind(kind); !script.empty()) {
      // Mode 0 takes the default branch of OpenTaskWizard: the task is edited, and no question
      // about running it follows.
      OpenTaskWizard(script, 0, 0);
    } else {
      CreatePresetTask(1, kind, "", "", "", "", 1);
    }
    return true;
  }
  switch (id) {
    case ID_IMPORT_TASK: OnImportTask(); return true;
    case ID_MORE_TEMPLATES: CreateTaskFromTemplate(); return true;
    case ID_FILE_OPEN: OnFileOpen(); return true;
    default: return false;
  }
}

void CMainFrame::OnImportTask() {
  platform::FileDialogRequest request;
  request.owner = GetSafeHwnd();
  request.title = LoadResString(kGetFilesTitle);
  request.filter = LoadResString(kExportFilter);
  request.fileName = "*.hgx";
  request.flags = platform::OFN_EXPLORER | platform::OFN_FILEMUSTEXIST | platform::OFN_PATHMUSTEXIST |
                  platform::OFN_OVERWRITEPROMPT | platform::OFN_HIDEREADONLY;
  platform::FileDialogResult result;
  // A cancelled dialog and an empty choice both end the command here, before the tree is touched.
  if (!platform::CurrentPrompter()->FileDialog(request, result) || result.paths.empty()) return;
  ImportTaskFile(*tree_, GetSafeHwnd(), result.paths.front());
  ShowInFront();
}

// Builds a preset's job in memory, then takes one of two ways to a script: the wizard when
// interactive, WriteTaskScript directly when not. Both ways meet again at the tree node; only the
// interactive one goes on to ask whether to run the task. The preset commands, the templates and
// the first start all come through here.
void CMainFrame::CreatePresetTask(int interactive, int kind, const std::string& name, const std::string& sources,
                                  const std::string& include, const std::string& exclude, int includeSubfolders) {
  PresetTask preset = MakePresetTask(kind, name, sources, include, exclude, includeSubfolders);
  if (!preset.job) {
    // The first start leaves out silently what the command tells of.
    if (interactive && !preset.missingKind.empty()) {
      platform::MessageBox(GetSafeHwnd(), MissingPresetKindText(preset.missingKind), LoadResString(kApplicationTitle),
                           platform::MB_OK | platform::MB_ICONINFORMATION);
    }
    return;
  }
  // The job belongs to `preset`, which must therefore live to the end of the method; the reference
  // only shortens the name.
  CTaskJob& job = *preset.job;
  if (interactive) {
    // The script is still to be written: the wizard starts from the preset's own settings.
    TaskDestinationText destination(preset.target);
    // The wizard edits `destination` and `job` in place, so the lines below see the user's
    // changes, a new script path included.
    TaskWizard wizard(TaskWizardVariant::NewTask, destination, job, 0, TaskFinishMakers());
    const int finished = wizard.Run(GetSafeHwnd());
    // The target is read back because the question below shows the destination as the user left
    // it, not the preset's.
    preset.target = destination.Text();
    if (finished != static_cast<int>(ID_WIZFINISH)) return;
  } else if (WriteTaskScript(job.m_strScriptPath, job, preset.target) != 1) {
    // Without a written script no node is added, so the tree does not show a task that has nothing
    // behind it.
    return;
  }
  // Taken from the script path after the wizard has run, as the name may have been changed there.
  const std::string taskName = GetTaskNameFromPath(job.m_strScriptPath);
  if (job.m_nWizardWord && !taskName.empty()) {
    // A script written over one of the same name keeps its node.
    platform::HTREEITEM item = tree_->FindTaskItem(taskName);
    // The node is looked up first, since adding without looking could show one task twice.
    if (item == 0) item = tree_->AddTaskItem(taskName, job.m_nSourceKind);
    if (item != 0) tree_->SelectItem(item);
  }
  // The first start ends here, so its presets are made without a question and without a run.
  if (!interactive) return;
  std::string shownTarget = platform::ToDisplayPath(preset.target);
  // The remote mark is tested first: a job with both marks set gets the server suffix only.
  if (job.m_nRemoteKind) {
    shownTarget += LoadResString(kServerSuffix);
  } else if (job.m_bDiscTarget) {
    shownTarget += LoadResString(kDiscSuffix);
  }
  platform::MessageBoxRequest question;
  question.owner = GetSafeHwnd();
  question.text = FormatResourceString(kRunQuestionText, shownTarget.c_str());
  question.caption = LoadResString(kApplicationTitle);
  question.type = platform::MB_YESNO | platform::MB_ICONQUESTION;
  // With nobody there to answer, the question counts as "No" and the run is not started.
  question.unattendedAnswer = platform::IDNO;
  if (platform::CurrentPrompter()->MessageBox(question) == platform::IDYES)
    runner_.RunTaskScript(job.m_strScriptPath, 0, 0, 1, PendingRunToken());
}

void CMainFrame::CreateTaskFromTemplate() {
  platform::FileDialogRequest request;
  request.owner = GetSafeHwnd();
  request.title = LoadResString(kOpenFileTitle);
  request.filter = LoadResString(kTemplateFilter);
  // The dialog starts in the templates folder below the installation folder; the folder's name
  // comes from the resources.
  request.initialFolder = JoinPath(InstalledPath, LoadResString(kTemplatesFolder));
  request.flags = kOpenFlags;
  platform::FileDialogResult result;
  if (!platform::CurrentPrompter()->FileDialog(request, result) || result.paths.empty()) return;
  // The shared flags allow several files to be picked, but only the first path is read as a
  // template.
  const std::optional<TaskTemplate> chosen = ReadTaskTemplate(result.paths.front());
  if (!chosen) {
    platform::MessageBox(GetSafeHwnd(), LoadResString(kInvalidTemplateText), LoadResString(kApplicationTitle),
                         platform::MB_OK | platform::MB_ICONSTOP);
    return;
  }
  // A template is a preset whose name, sources and filters come from the file. The interactive
  // mark is 1, so the wizard opens on these settings before a script is written.
  CreatePresetTask(1, kTemplateTaskKind, chosen->name, chosen->sources, chosen->include, chosen->exclude,
                   chosen->includeSubfolders);
}

void CMainFrame::OnFileOpen() {
  platform::FileDialogRequest request;
  request.owner = GetSafeHwnd();
  request.title = LoadResString(kOpenFileTitle);
  request.filter = LoadResString(kArchiveFilter);
  // The stored index counts from 1; 0, the default, is the first type.
  request.filterIndex = std::max(ReadSetting(settings::kOpenIndex), 1);
  request.initialFolder = GetLastOpenFolder();
  request.flags = kOpenFlags;
  platform::FileDialogResult result;
  if (!platform::CurrentPrompter()->FileDialog(request, result) || result.paths.empty()) return;
  // Builds the text OpenArchiveFiles takes. One file is its plain path. Several are the folder, a
  // NUL, then each name followed by a NUL: x.hgz and y.hgz give folder, NUL, "x.hgz", NUL,
  // "y.hgz", NUL. The folder is that of the first path, so all the files must lie in the same one.
  std::string names;
  if (result.paths.size() == 1) {
    names = result.paths.front();
  } else {
    names = GetFolderPart(result.paths.front());
    names.push_back('\0');
    for (const std::string& path : result.paths) {
      names += GetFileNamePart(path);
      names.push_back('\0');
    }
  }
  OpenArchiveFiles(names, false);
  // Stored only after a confirmed dialog, so cancelling keeps the earlier file type.
  WriteSetting(settings::kOpenIndex, result.filterIndex);
}

// Takes a single path, or a folder and names parted by NULs, and returns the tree item of the last
// archive, 0 when there is none. `quiet` passes kOpenSilently on for each archive.
platform::HTREEITEM CMainFrame::OpenArchiveFiles(const std::string& names, bool quiet) {
  const std::size_t end = names.find('\0');
  // No NUL, or one with nothing after it, means a single path. substr(0, end) serves both cases,
  // as npos takes the whole text.
  if (end == std::string::npos || end + 1 >= names.size()) {
    const std::string path = names.substr(0, end);
    const platform::HTREEITEM item = OpenArchiveFile(path, (quiet ? kOpenSilently : 0) | kOpenSelectItem);
    lastOpenFolder_ = GetFolderPart(path);
    return item;
  }
  std::string folder = names.substr(0, end);
  // Folder and name are simply joined below, so the folder must end in a backslash.
  AddTrailingBackslash(folder);
  lastOpenFolder_ = folder;
  platform::HTREEITEM item = 0;
  // Stops at the end of the text or at an empty name, so a list closed by two NULs is read
  // correctly as well.
  for (std::size_t start = end + 1; start < names.size() && names[start] != '\0';) {
    const std::size_t next = names.find('\0', start);
    const std::string name = names.substr(start, next == std::string::npos ? std::string::npos : next - start);
    // The last archive's item counts, also when it could not be opened.
    item = OpenArchiveFile(folder + name, quiet ? kOpenSilently : 0);
    // The last name may lack its NUL; stepping on from npos would wrap `start` round to 0 and read
    // the folder as a name.
    if (next == std::string::npos) break;
    start = next + 1;
  }
  // Selecting waits until all archives are open, so the selection moves once. With no item for the
  // last archive it stays where it was.
  if (item != 0) tree_->SelectItem(item);
  return item;
}

platform::LRESULT CMainFrame::CreateFirstRunPresets() {
  if (!FirstRunFlag) return 1;
  // The interactive mark is 0: each preset's script is written without the wizard, and one that
  // cannot be made is passed over while the others go on.
  for (const int kind : FirstRunPresetKinds(GetOsVersionClass())) CreatePresetTask(0, kind, "", "", "", "", 1);
  return 1;
}

}  // namespace harrowg9
