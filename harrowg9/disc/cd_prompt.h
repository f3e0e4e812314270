#pragma once
// The modal insert-disc prompts. Each shows its text with OK, Cancel and the drive's Eject and
// Close Door buttons; those act on the drive (Close Door also reads the disc in it anew) and
// leave the prompt up. CCDChangeDrive also offers to change the drive, and may hide the drive
// buttons.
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

// Change Drive's answer.
inline constexpr int kChangeDriveAnswer = 1436;

class CCDChangeDrive {
 public:
  CCDChangeDrive(platform::HWND owner, std::string text, char driveLetter, int hideDoorButtons);

  // IDOK, IDCANCEL (also when nobody can answer) or kChangeDriveAnswer.
  int DoModal();

 private:
  platform::HWND owner_;
  std::string text_;
  char driveLetter_;
  int hideDoorButtons_;
};

}  // namespace harrowg9
