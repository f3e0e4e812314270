#pragma once
// Starts a program in the background without waiting for it.
#include <string_view>

#include "platform/base/win_types.h"

// Starts the command line (Windows form) hidden, in `workingFolder` (empty: the caller's);
// TRUE when it started. The process runs on by itself.
platform::BOOL RunHiddenProcess(std::string_view commandLine, std::string_view workingFolder);
