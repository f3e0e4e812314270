#pragma once
// The wizard's window: a header band with the shown page's title and subtitle and the sheet's
// icon, the pages below it one at a time, and Help, Back, Next (or Finish) and Cancel. Main
// thread.
#include <memory>

#include "controls/my_sheet.h"

namespace harrowg9 {

std::unique_ptr<WizardWindow> MakeWizardDialog(CMySheet& sheet);

}  // namespace harrowg9
