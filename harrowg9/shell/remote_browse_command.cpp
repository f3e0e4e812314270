// The remote-server browser for a task of the tree: the task's FTP login, a password asked for
// this browse only when the task keeps none, and the browser window.
#include "common/resource_strings.h"
#include "harrowg9/dialogs/config_ftp1.h"
#include "harrowg9/ftp/remote_server_browser.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_rewriters.h"
#include "harrowg9/wizards/password_dlg.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kNotRemoteTaskText = 48381;

}  // namespace

void CMainFrame::BrowseRemoteServer(platform::HTREEITEM taskItem) {
  if (!tree_->GetRecord(taskItem)) return;
  const std::string script = MakeTaskScriptPath(tree_->Nodes().Text(taskItem));
  // A page of its own: neither the stored options nor their defaults are touched.
  CConfigFTP1 ftp(0, 0);
  if (!LoadTaskFtpSettings(script, ftp, nullptr, nullptr)) {
    platform::MessageBox(GetSafeHwnd(), LoadResString(kNotRemoteTaskText), LoadResString(kApplicationTitle),
                         platform::MB_OK | platform::MB_ICONERROR);
    return;
  }
  RemoteServerLogin login{ftp.m_strHost, ftp.m_strLogon, ftp.m_strPassword, ftp.m_nPort, ftp.m_bPassive};
  if (!ftp.m_bSavePassword) {
    // What is typed lives in this call's memory only.
    CPasswordDlg ask(GetSafeHwnd());
    if (ask.DoModal() != platform::IDOK) return;
    login.password = ask.m_strPassword;
  }
  ShowRemoteServerBrowser(GetSafeHwnd(), script, login);
}

}  // namespace harrowg9
