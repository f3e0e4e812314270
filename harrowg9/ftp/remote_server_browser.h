#pragma once
// The remote-server browser as the rest of the program opens it. The window belongs to the GUI
// front end (ftp/gui's RunFtpFileBrowse), which the program registers; without one there is
// nothing to show and the browse ends at once.
#include <functional>
#include <string>

#include "harrowg9/ftp/remote_ftp_client.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// Shows the browser for a task over `owner`, modally; IDOK or IDCANCEL.
using RemoteServerBrowser =
    std::function<int(platform::HWND owner, const std::string& taskScript, const RemoteServerLogin& login)>;
// Registers the window; returns the one it replaces.
RemoteServerBrowser SetRemoteServerBrowser(RemoteServerBrowser browser);
// The browser's answer; -1 when no window is registered.
int ShowRemoteServerBrowser(platform::HWND owner, const std::string& taskScript, const RemoteServerLogin& login);

}  // namespace harrowg9
