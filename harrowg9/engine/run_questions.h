#pragma once
// The run's questions to the user: message boxes over the run's window, titled with the
// program's name. Each declares the answer it takes when nobody is there to answer.
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CTaskJob;

// The progress window of the run, else the main window.
platform::HWND RunMessageWindow(const CTaskJob& job);

// The button pressed; `unattendedAnswer` when nobody can answer (0: the default button).
int AskRunQuestion(platform::HWND owner, const std::string& text, platform::UINT type, int unattendedAnswer = 0);

// Asks `text`, which ends with the question whether the temp file at `path` goes (Yes/No). Yes
// deletes it; No keeps it where the question named it, also past the program's end, and the
// task log says so.
void AskToDeleteTempFile(CTaskJob& job, platform::HWND owner, const std::string& text, const std::string& path,
                         int unattendedAnswer = 0);

}  // namespace harrowg9
