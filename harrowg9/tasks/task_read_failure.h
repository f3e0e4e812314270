#pragma once
// How a reader of task scripts and job files reports a file it cannot read: a line of the
// program log when nobody is watching, else a message box with the stop icon.
#include <string_view>

namespace harrowg9 {

inline constexpr char kInvalidJournalFileText[] = "Invalid or empty task journal file!";

void ReportTaskReadFailure(std::string_view text);
// "Invalid or empty task script file!"
void ReportInvalidTaskScript();

}  // namespace harrowg9
