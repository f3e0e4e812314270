#pragma once
// Message boxes as the system's code asks them: a text, a caption and the type bits that choose
// buttons, icon and default button; the answer is the id of the button pressed.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {

enum : UINT {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_CANCELTRYCONTINUE = 0x6,
  MB_TYPEMASK = 0xF,

  MB_ICONERROR = 0x10,
  MB_ICONHAND = MB_ICONERROR,
  MB_ICONSTOP = MB_ICONERROR,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONEXCLAMATION = MB_ICONWARNING,
  MB_ICONINFORMATION = 0x40,
  MB_ICONASTERISK = MB_ICONINFORMATION,
  MB_ICONMASK = 0xF0,

  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_DEFBUTTON4 = 0x300,
  MB_DEFMASK = 0xF00,

  // Accepted for the callers' sake; they place or order the window and change no answer.
  MB_APPLMODAL = 0x0000,
  MB_SYSTEMMODAL = 0x1000,
  MB_TASKMODAL = 0x2000,
  MB_HELP = 0x4000,
  MB_NOFOCUS = 0x8000,
  MB_SETFOREGROUND = 0x10000,
  MB_DEFAULT_DESKTOP_ONLY = 0x20000,
  MB_TOPMOST = 0x40000,
  MB_RIGHT = 0x80000,
  MB_RTLREADING = 0x100000,
  MB_SERVICE_NOTIFICATION = 0x200000,
};

// Button ids, which are also the answers.
enum : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
  IDCLOSE = 8,
  IDHELP = 9,
  IDTRYAGAIN = 10,
  IDCONTINUE = 11,
};

struct MessageBoxRequest {
  HWND owner = 0;
  std::string text;
  std::string caption;
  UINT type = MB_OK;
  // The answer an unattended run takes; 0 takes the default button.
  int unattendedAnswer = 0;
};

// The buttons the type bits ask for, left to right (an unknown button set shows OK alone).
std::vector<int> MessageBoxButtons(UINT type);

// The default button: MB_DEFBUTTONn counted over the buttons shown, the first when out of range.
int MessageBoxDefaultButton(UINT type);

// "OK", "Cancel", "Yes"... for logs; "#n" for an id with no name.
std::string ButtonName(int id);

// The text on one line (line breaks become blanks), as a log line holds it.
std::string OneLine(std::string_view text);

}  // namespace platform
