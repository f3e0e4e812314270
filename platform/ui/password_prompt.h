#pragma once
// The password question of a login: the user the password is for (none: not shown), whether it
// is the firewall's password, and a "Save" box. The answer is the typed password and the box's
// state; cancelling answers nothing.
#include <string>

#include "platform/base/win_types.h"

namespace platform {

struct PasswordRequest {
  HWND owner = 0;
  std::string userName;  // empty: no user row
  bool firewall = false;
  bool save = false;     // the box's state as the dialog opens
};

struct PasswordAnswer {
  std::string password;
  bool save = false;
};

// "Password for <user>" or "Firewall password for <user>", for log lines and summaries.
std::string DescribePasswordRequest(const PasswordRequest& request);

}  // namespace platform
