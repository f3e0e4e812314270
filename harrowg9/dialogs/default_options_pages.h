#pragma once
// The pages of the main window's "Default Options" sheet: every option page but the Extract
// page, each built to write the settings store on OK. Task jobs build their thirteen pages
// themselves without the write flag, so editing a task never changes these defaults.
#include <memory>
#include <vector>

#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

std::vector<std::unique_ptr<COptionPage>> MakeDefaultOptionsPages();

}  // namespace harrowg9
