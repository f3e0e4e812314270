#pragma once
// CCDPromt: the modal insert-disc prompt. It shows its text with OK, Cancel and the drive's
// Eject and Close Door buttons; those two act on the drive and leave the prompt up.
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CCDPromt {
 public:
  CCDPromt(platform::HWND owner, std::string text, char driveLetter);

  // IDOK to look again or go on, IDCANCEL to stop (also when nobody can answer or no prompt can
  // be shown).
  int DoModal();

 private:
  platform::HWND owner_;
  std::string text_;
  char driveLetter_;
};

}  // namespace harrowg9
