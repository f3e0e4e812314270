#pragma once
// The browser window for a task, without the toolkit's headers: the program registers it with
// SetRemoteServerBrowser.
#include <string>

#include "harrowg9/ftp/remote_ftp_client.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// Runs the browser modally for a task on the main thread; the dialog's result.
int RunFtpFileBrowse(platform::HWND owner, const std::string& taskScript, const RemoteServerLogin& login);

}  // namespace harrowg9
