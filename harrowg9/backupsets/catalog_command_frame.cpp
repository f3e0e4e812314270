/*
 * Brackets one catalog command with the task's run lock. Both constructors end in Take(), which
 * locks first and fills in the paths, the log level and the summary only once the lock is won. A
 * command therefore has to test Held() before it uses the rest, since a refused frame keeps empty
 * paths and a null summary. Release() and the destructor share one path for giving the lock back.
 */
#include "harrowg9/backupsets/catalog_command_frame.h"

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "common/task_log.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/core/task_log_lines.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/tasks/run_lock.h"
#include "harrowg9/tasks/task_paths.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kTaskBusyText = 126;
constexpr platform::DWORD kTaskLogLimit = 100000;

}  // namespace

void ReportTaskBusy(platform::HWND owner, const std::string& taskName) {
  platform::MessageBox(owner, FormatResourceString(kTaskBusyText, taskName.c_str()), LoadResString(kApplicationTitle),
                       platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

CatalogCommandFrame::CatalogCommandFrame(platform::HWND owner, std::string taskName, platform::HWND logWindow)
    : owner_(owner), taskName_(std::move(taskName)), logWindow_(logWindow) {
  Take();
}

CatalogCommandFrame::CatalogCommandFrame(platform::HWND owner, const CCatalogItem* task) : owner_(owner), logWindow_(0) {
  // held_ is still false here, so the destructor has nothing to unlock.
  if (task == nullptr) return;
  taskName_ = task->m_strCatalogName;
  logWindow_ = task->m_pLogWnd;
  Take();
}

void CatalogCommandFrame::Take() {
  held_ = LockTask(taskName_, 1, 0) != 0;
  if (!held_) {
    ReportTaskBusy(owner_, taskName_);
    return;
  }
  scriptPath_ = MakeTaskScriptPath(taskName_);
  jobFilePath_ = MakeJobFilePath(taskName_);
  taskLogPath_ = JoinPath(GetProcessFolder(ProcessFolder::LogFolderPath), taskName_ + ".log");
  logLevel_ = ReadSetting(settings::kLog);
  summary_ = ReadTaskScriptInfo(scriptPath_);
}

CatalogCommandFrame::~CatalogCommandFrame() { Release(); }

void CatalogCommandFrame::Release() {
  // Clearing held_ afterwards makes a second call do nothing, such as the destructor's after an
  // early Release().
  if (held_) UnlockTask(taskName_, 1);
  held_ = false;
}

void CatalogCommandFrame::Complete(platform::UINT formatId, const std::string& text) const {
  // The level is read in Take() only, so it stays 0 in a frame that never got the lock and nothing
  // is logged from there.
  if (logLevel_ == 0) return;
  CLog log(taskLogPath_, kTaskLogLimit, platform::TRUE);
  const std::string line = log.WriteFormatted(formatId, text);
  ShowRunLogLine(logWindow_, line, kRunLogBlack);
}

void CatalogCommandFrame::LogFailure(const std::string& text) const {
  if (logLevel_ == 0) return;
  CLog log(taskLogPath_, kTaskLogLimit, platform::TRUE);
  LogLine(&log, logWindow_, text);
}

int CatalogCommandFrame::Show(const std::string& text, platform::UINT type) const {
  return platform::MessageBox(owner_, text, LoadResString(kApplicationTitle), type);
}

int CatalogCommandFrame::ShowString(platform::UINT id, platform::UINT type) const {
  return Show(LoadResString(id), type);
}

}  // namespace harrowg9
