#include "harrowg9/runner/run_task_script.h"

#include <memory>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "common/task_log.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/runner/progress_thread_start.h"
#include "harrowg9/runner/run_requests.h"
#include "harrowg9/tasks/run_lock.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_info.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/damaged_file.h"
#include "platform/base/display_path.h"
#include "platform/base/files.h"
#include "platform/base/last_error.h"
#include "platform/kernel/message_loop.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kLastCatalogMissingText = 43982;
constexpr platform::UINT kLastCatalogIncompleteText = 43983;
constexpr platform::UINT kLastCatalogSetAsideText = 48615;
constexpr platform::UINT kScriptDamagedText = 48616;
constexpr platform::UINT kScheduledTaskBusyText = 227;
constexpr char kScriptMissing[] = "Failed to backup.  Cannot locate task script file %s!";
constexpr char kScriptNotListed[] = "Failed to backup.  Cannot locate task script file %s in the list!";
constexpr char kScriptUnreadable[] = "Failed to backup.  Task script file %s cannot be read (%s)!";

// 0 when the file opens for reading, else why not.
platform::DWORD ReadError(const std::string& path) {
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return platform::GetLastError();
  platform::CloseHandle(file);
  return 0;
}

std::string ErrorReason(platform::DWORD error) {
  switch (error) {
    case platform::ERROR_ACCESS_DENIED:
      return "access is denied";
    case platform::ERROR_SHARING_VIOLATION:
      return "another program holds it";
    default:
      return FormatText("error %lu", static_cast<unsigned long>(error));
  }
}

void ShowError(platform::HWND owner, const std::string& text) {
  platform::MessageBox(owner, text, LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONSTOP);
}

void ReportFailure(platform::HWND owner, const std::string& text, int interactive) {
  if (UnattendedFlag) {
    ReportUnattendedFailure(text);
  } else if (!interactive) {
    WriteProgramLog(text);
  } else {
    ShowError(owner, text);
  }
}

// Backup types that add to the previous backup: fast incremental, incremental, differential.
bool BuildsOnPreviousBackup(int backupType) { return backupType >= 1 && backupType <= 3; }

// 0 when the last catalog can carry an update of the backup, else the refusal's text id.
// `damaged` when the catalog file is there but cannot be read, or a folder is in its place: the
// tree leaves out a catalog whose header cannot be read.
platform::UINT CheckLastCatalog(CCatalogItem* lastCatalog, const std::string& catalogPath, bool& damaged) {
  damaged = false;
  if (lastCatalog == nullptr || !lastCatalog->m_pArchiveListing) {
    const int kind = GetPathKind(catalogPath);
    if (kind == PATH_FILE) {
      ArchiveListing* listing = LoadZifListing(catalogPath, true, false);
      damaged = listing == nullptr;
      DeleteArchiveListing(listing);
    }
    damaged = damaged || kind == PATH_FOLDER;
    return kLastCatalogMissingText;
  }
  ArchiveListing& listing = *lastCatalog->m_pArchiveListing;
  if (!listing.entriesPresent) return kLastCatalogIncompleteText;
  if (listing.entryBlock == nullptr && !ReadZifEntries(lastCatalog->m_strCatalogPath, listing)) {
    listing.entriesPresent = 0;
    damaged = true;
    return kLastCatalogIncompleteText;
  }
  return 0;
}

// What keeps a task from running, or changes how it runs, goes to the task log as one stamped
// line, without the question whether to clear a full log: nobody started this run to answer it.
void ReportBeforeRun(platform::HWND owner, const std::string& taskName, const std::string& text, int interactive) {
  if (ReadSetting(settings::kLog) != 0) {
    CLog log(JoinPath(GetProcessFolder(ProcessFolder::LogFolderPath), taskName + ".log"), 0, platform::FALSE);
    log.WriteStampedLine(text);
  }
  if (UnattendedFlag) return ReportUnattendedFailure(text);
  if (interactive) {
    ShowError(owner, text);
  } else {
    WriteProgramLog(text);
  }
}

// The catalog goes aside so that the next catalog can take its place; empty when it could not.
std::string SetAsideDamagedCatalog(platform::HWND owner, const std::string& taskName, const std::string& catalogPath,
                                   int interactive) {
  const std::string aside = platform::MoveDamagedFileAside(catalogPath);
  if (aside.empty()) return aside;
  ReportBeforeRun(owner, taskName,
                  FormatResourceString(kLastCatalogSetAsideText, platform::ToDisplayPath(catalogPath).c_str(),
                                       platform::ToDisplayPath(aside).c_str()),
                  interactive);
  return aside;
}

}  // namespace

int RunTaskScript(CharrowgleamTreeView& tree, platform::HWND mainWindow, const std::string& scriptPath,
                  int shutdownWhenDone, platform::HWND ownerDialog, int interactive, PendingRunToken pendingRun) {
  std::string path = scriptPath;
  if (IsRelativePath(path)) path = JoinPath(GetProcessFolder(ProcessFolder::ScriptFolderPath), path);
  if (path.empty() || GetPathKind(path) != PATH_FILE) {
    ReportFailure(mainWindow, FormatText(kScriptMissing, platform::ToDisplayPath(path).c_str()), interactive);
    return 0;
  }
  if (const platform::DWORD error = ReadError(path)) {
    ReportFailure(mainWindow,
                  FormatText(kScriptUnreadable, platform::ToDisplayPath(path).c_str(), ErrorReason(error).c_str()),
                  interactive);
    return 0;
  }

  CCatalogItem* lastCatalog = nullptr;
  platform::HWND logWindow = 0;
  int newSet = 0;
  if (ownerDialog == 0) {
    // The file is there and opens: one that holds no task is damaged, whether the tree lists it
    // or not.
    const std::unique_ptr<TaskScriptInfo> info = ReadTaskScriptInfo(path);
    if (!info) {
      ReportFailure(mainWindow, FormatResourceString(kScriptDamagedText, platform::ToDisplayPath(path).c_str()),
                    interactive);
      return 0;
    }
    const HTREEITEM taskItem = tree.FindTaskItemByScript(path);
    if (taskItem == 0) {
      ReportFailure(mainWindow, FormatText(kScriptNotListed, platform::ToDisplayPath(path).c_str()), interactive);
      return 0;
    }
    // A start the scheduler or another process asked for is refused at once while the task runs,
    // so the asker learns it: the run thread would only find out later.
    if (!interactive && IsTaskLocked(GetTaskNameFromPath(path), 1)) {
      ReportFailure(mainWindow, FormatResourceString(kScheduledTaskBusyText, GetTaskNameFromPath(path).c_str()),
                    interactive);
      return 0;
    }
    logWindow = tree.GetItemExtra(taskItem);
    if (!info->lastCatalogPath.empty()) {
      lastCatalog = tree.FindCatalogByName(taskItem, info->lastCatalogPath);
      if (info->versions <= 0 && BuildsOnPreviousBackup(info->backupType)) {
        bool damaged = false;
        if (const platform::UINT refusal = CheckLastCatalog(lastCatalog, info->lastCatalogPath, damaged)) {
          const std::string taskName = GetTaskNameFromPath(path);
          if (!damaged || SetAsideDamagedCatalog(mainWindow, taskName, info->lastCatalogPath, interactive).empty()) {
            ReportBeforeRun(mainWindow, taskName, FormatResourceString(refusal, taskName.c_str()), interactive);
            return 0;
          }
          lastCatalog = nullptr;
          newSet = 1;
        }
      }
    }
  }

  auto request = std::make_unique<BackupRunRequest>();
  request->callingThread = platform::GetCurrentThreadId();
  request->scriptPath = path;
  request->shutdownWhenDone = shutdownWhenDone;
  request->scanOnly = ownerDialog != 0 ? 1 : 0;
  request->ownerDialog = ownerDialog;
  request->interactive = interactive;
  request->newSet = newSet;
  request->logWindow = logWindow;
  request->mainWindow = mainWindow;
  request->pendingRun = std::move(pendingRun);
  if (lastCatalog != nullptr) request->catalogItem = tree.GetRecord(lastCatalog->m_hItem);
  return StartBackupProgressThread(lastCatalog, std::move(request));
}

}  // namespace harrowg9
