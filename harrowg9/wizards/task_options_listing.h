#pragma once
// The options of one task as Name/Value rows, for the file list's task-options kind and the
// properties dialog: a throw-away job loads the task script and the summary page's filler
// writes the rows.
#include <string>

#include "harrowg9/views/task_options_list.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// Empties the list and writes the task's rows; a script that cannot be read (reported by the
// loader) leaves the list as it was. Returns the task's comment when `wantComment` is nonzero and
// the task has one, else an empty text. `host` is the window the caller shows the list in.
std::string ListTaskOptions(TaskOptionsList& list, const std::string& script, platform::HWND host, int wantComment);

}  // namespace harrowg9
