/*
 * Passes a password request into the modal dialog and copies the password and save choice out on
 * OK.
 */
#include "harrowg9/ftp/gui/show_user_dialog.h"

#include "harrowg9/ftp/gui/user_dialog.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

bool ShowUserDlg(const platform::PasswordRequest& request, platform::PasswordAnswer& answer) {
  CUserDlg dialog(platform::WindowFromHandle(request.owner), request.firewall ? 1 : 0);
  dialog.m_strUser = request.userName;
  dialog.m_bSave = request.save ? 1 : 0;
  dialog.CentreOnScreen();
  // Any other result leaves `answer` untouched, so callers must check the return value first.
  if (dialog.ShowModal() != platform::IDOK) return false;
  answer.password = dialog.m_strPassword;
  answer.save = dialog.m_bSave != 0;
  return true;
}

}  // namespace harrowg9
