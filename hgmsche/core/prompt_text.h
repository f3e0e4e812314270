#pragma once
// The run prompt's text: the start prompt's or the reminder's string with the runner's text in
// it, as runs of plain and bold text. The template's "\b " and "\b0" mark the bold runs; the
// runner's text (a script's name, which may hold any character) is placed after they are read,
// so it always shows as it stands, whole.
#include <string>
#include <vector>

#include "hgmsche/core/schedule_time.h"

namespace hgmsche {

struct PromptRun {
  std::string text;
  bool bold = false;

  bool operator==(const PromptRun&) const = default;
};

// Mode 0: the script named starts in 30 seconds unless cancelled.
std::vector<PromptRun> StartPromptText(const std::string& name);
// Mode 1: the task named was last backed up at lastBackup ("%A, %B %d, %Y" in local time; empty
// when it cannot be converted).
std::vector<PromptRun> ReminderPromptText(const std::string& name, ScheduleTime lastBackup);

// The runs' text without the marks.
std::string PlainPromptText(const std::vector<PromptRun>& runs);

}  // namespace hgmsche
