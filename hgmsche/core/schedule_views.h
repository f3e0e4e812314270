#pragma once
// What the schedule document tells its views: the script tree and the task list. The document
// only announces changes; the scheduler's windows show them, and without
// views (the system scheduler, tests) nothing needs to listen.
#include <string>

namespace hgmsche {

class ScheduleViews {
 public:
  virtual ~ScheduleViews() = default;

  // The script tree.
  virtual void ClearScriptTree() {}
  // topLevel: the root item "Scripts" (image 0); otherwise a script item under it (image 1).
  virtual void InsertScriptItem([[maybe_unused]] const std::string& text, [[maybe_unused]] int image,
                                [[maybe_unused]] bool topLevel) {}
  virtual void ExpandScriptRoot() {}
  virtual void SelectFirstScriptItem() {}
  // Script items by the script's position in the document.
  virtual void SelectScriptItem([[maybe_unused]] int position) {}
  virtual void SetScriptItemText([[maybe_unused]] int position, [[maybe_unused]] const std::string& text) {}
  virtual void DeleteScriptItem([[maybe_unused]] int position) {}

  // The task list.
  virtual void ClearTaskList() {}
  // A row with three column texts at the position (at the end when it is below 0).
  virtual void AddTaskRow([[maybe_unused]] const std::string& text0, [[maybe_unused]] const std::string& text1,
                          [[maybe_unused]] const std::string& text2, [[maybe_unused]] int position) {}
  virtual void DeleteTaskRow([[maybe_unused]] int position) {}
  virtual void SelectFirstTaskRow() {}
  // One column of a row: 0 the status mark, 2 the status, 3 the script's last start.
  virtual void SetTaskCell([[maybe_unused]] int row, [[maybe_unused]] int column,
                           [[maybe_unused]] const std::string& text) {}
  // The current script changed: the run state fills the status columns.
  virtual void RefreshTaskStatus() {}
};

}  // namespace hgmsche
