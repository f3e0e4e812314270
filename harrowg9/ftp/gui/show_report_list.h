#pragma once
// The transfer report over `owner` on the main thread, for a caller on any thread (its timers
// and sent messages are served meanwhile); IDOK or IDCANCEL, also when no window could be shown.
// The program registers it with SetTransferReportWindow.
#include "harrowg9/ftp/transfer_report.h"

namespace harrowg9 {

int ShowReportList(platform::HWND owner, FtpTransferNode*& head);

}  // namespace harrowg9
