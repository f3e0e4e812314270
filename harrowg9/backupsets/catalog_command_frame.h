#pragma once
// What every catalog command does around its own work: the task's run lock for the whole
// command (a run of the task cannot start meanwhile, and a running task makes the command
// refuse), the task's file paths, its summary, and on success the completion line in the task
// log and the task's log window.
#include <memory>
#include <string>

#include "harrowg9/tasks/task_script_info.h"
#include "platform/base/win_types.h"

class CLog;

namespace harrowg9 {

class CCatalogItem;

class CatalogCommandFrame {
 public:
  // Takes the run lock (5 seconds at most); when another holder keeps it, says that the task
  // is busy and Held() is false. The lock is given back once, when the frame ends.
  CatalogCommandFrame(platform::HWND owner, std::string taskName, platform::HWND logWindow);
  // The same for a task's tree record (its name and log window); without one nothing is taken
  // and nobody is told: Held() is false.
  CatalogCommandFrame(platform::HWND owner, const CCatalogItem* task);
  ~CatalogCommandFrame();
  CatalogCommandFrame(const CatalogCommandFrame&) = delete;
  CatalogCommandFrame& operator=(const CatalogCommandFrame&) = delete;

  bool Held() const { return held_; }
  platform::HWND Owner() const { return owner_; }
  const std::string& TaskName() const { return taskName_; }
  const std::string& ScriptPath() const { return scriptPath_; }
  const std::string& JobFilePath() const { return jobFilePath_; }
  // Null when the script cannot be read.
  const TaskScriptInfo* Summary() const { return summary_.get(); }

  // Gives the lock back before the frame ends (a command that hands over to another).
  void Release();

  // The completion line (a format with the text and the time) in the task log and its window,
  // unless the task log is off.
  void Complete(platform::UINT formatId, const std::string& text) const;
  // A failure's text as one task-log line, unless the task log is off.
  void LogFailure(const std::string& text) const;

  // A box with the program's title.
  int Show(const std::string& text, platform::UINT type) const;
  int ShowString(platform::UINT id, platform::UINT type) const;

 private:
  platform::HWND owner_;
  std::string taskName_;
  platform::HWND logWindow_;
  bool held_ = false;
  std::string scriptPath_;
  std::string jobFilePath_;
  std::string taskLogPath_;
  int logLevel_ = 0;
  std::unique_ptr<TaskScriptInfo> summary_;

  void Take();
};

// The "Task '%s' is busy" refusal.
void ReportTaskBusy(platform::HWND owner, const std::string& taskName);

}  // namespace harrowg9
