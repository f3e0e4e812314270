#pragma once
// A two-column Name/Value list that the options of a task are written into: the file list's
// task-options kind and the properties dialog's list. The program's task wizard fills it
// (ListTaskOptions); the views take the filler as a function, as they cannot reach the wizard.
#include <functional>
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

class TaskOptionsList {
 public:
  virtual ~TaskOptionsList() = default;
  virtual void ClearOptionRows() = 0;
  virtual void AddOptionRow(const std::string& name, const std::string& value) = 0;
};

// Writes the options of the task script into the list; returns the task's comment when
// `wantComment` is nonzero and the task has one, else an empty text.
using TaskOptionsLister =
    std::function<std::string(TaskOptionsList& list, const std::string& script, platform::HWND host, int wantComment)>;

}  // namespace harrowg9
