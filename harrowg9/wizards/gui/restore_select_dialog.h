#pragma once
// "Restore Wizard: Select Files": every archive's entries in one virtual report list; OK builds
// the selection text (message 63 when nothing is selected). Main thread.
#include <string>

#include "harrowg9/runner/extract_wizard_data.h"

class wxWindow;

namespace harrowg9 {

// IDOK with the selection text and count, or IDCANCEL.
int RunRestoreSelectDialog(wxWindow* owner, ExtractWizardData& data, std::string& text, int& count);

}  // namespace harrowg9
