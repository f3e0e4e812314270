#pragma once
// The scheduler's help: the one help page, "hgm.html", beside the programs, opened in the
// desktop's browser.
#include <string>

#include "platform/base/win_types.h"

namespace hgmsche {

// The help page beside the running program.
std::string HelpFilePath();

// Opens the help page from its top; FALSE with the last error when it is missing or nothing could
// open it.
platform::BOOL OpenHelpContents();

}  // namespace hgmsche
