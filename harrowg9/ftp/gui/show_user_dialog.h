#pragma once
// Asks for a login's password with the FTP password dialog; true on OK with the answer filled
// in. Main thread. The program registers it as the prompter's password dialog.
#include "platform/ui/password_prompt.h"

namespace harrowg9 {

bool ShowUserDlg(const platform::PasswordRequest& request, platform::PasswordAnswer& answer);

}  // namespace harrowg9
