#pragma once
// Opening and printing documents with the programs the desktop associates with them, starting
// programs, and "open with" a program the user picks. Paths are Windows-form. Programs are
// started through the current shell launcher.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {

// verb "open" (or empty): a program file starts with the parameters (one of the system's own
// named by its Windows file name, "hgmsche9.exe", as program_map.h maps it); any other file or folder
// opens with its associated program (xdg-open). "print": prints the file (lp); a program given
// parameters (the documents to print) starts with them. "runas": a program starts with
// administrator rights through pkexec (PolicyKit asks for the password); FALSE with
// ERROR_FILE_NOT_FOUND when pkexec is not on PATH. "openas": as ShellOpenWith. directory:
// the working folder (empty: the file's own folder). An address ("http://", "https://",
// "file://") opens in the desktop's browser with "open". Where the desktop finds nothing to open
// a file or address with, a box says so later (desktop_opener.h).
// FALSE with the last error set when the file is missing, the verb unknown, or nothing started.
BOOL ShellExecute(HWND owner, std::string_view verb, const std::string& file,
                  const std::vector<std::string>& parameters = {}, const std::string& directory = {});

// Asks the user for a program (a file dialog through the current prompter) and opens the file
// with it. FALSE with ERROR_CANCELLED when the user picks none.
BOOL ShellOpenWith(HWND owner, const std::string& file);

}  // namespace platform
