#pragma once
// Failed FTP transfers nobody will retry (an unattended run, no progress window, Close in the
// transfer report): each file is named by its place on the server in the program log and the
// run's task log, so the user learns what did not reach its place; a download's partial local
// copy that the transfer made goes, so nothing is left under the file's name; the chain is freed.
#include <string>

#include "platform/base/win_types.h"

class CLog;

namespace harrowg9 {

struct FtpTransferNode;

// `runLabel` starts the program log's lines ("Backup - <task>"); `taskLog` may be null.
void GiveUpFailedTransfers(const std::string& runLabel, CLog* taskLog, platform::HWND logWindow,
                           FtpTransferNode* failed);

}  // namespace harrowg9
