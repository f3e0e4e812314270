#pragma once
// The program's printer choice for the session, as Print Setup leaves it: every later print
// starts from its printer and page. Any thread.
#include "platform/base/win_types.h"
#include "platform/ui/pickers.h"

namespace harrowg9 {

platform::PrintSetupSettings ProgramPrintSetup();
void SetProgramPrintSetup(const platform::PrintSetupSettings& settings);

// "Print Setup": the printer set-up from the program's choice; OK keeps what was chosen.
bool RunProgramPrintSetup(platform::HWND owner);

}  // namespace harrowg9
