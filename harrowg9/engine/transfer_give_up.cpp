#include "harrowg9/engine/transfer_give_up.h"

#include "common/resource_strings.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/ftp/transfer_plan.h"
#include "harrowg9/ftp/transfer_report.h"
#include "platform/base/file_operations.h"

namespace harrowg9 {

void GiveUpFailedTransfers(const std::string& runLabel, CLog* taskLog, platform::HWND logWindow,
                           FtpTransferNode* failed) {
  for (const std::string& path : TransferServerPaths(failed)) {
    const std::string line = FormatText("Not transferred: %s", path.c_str());
    WriteProgramLog(runLabel + ": " + line);
    if (taskLog) LogRunLineTimed(taskLog, logWindow, line, kRunLogRed);
  }
  for (const FtpTransferNode* node = failed; node; node = node->next) {
    if (!node->isDownload) continue;
    for (const FtpFileItem* item = node->firstFile; item; item = item->next)
      if (item->localCreated && !item->altName.empty()) platform::DeleteFile(item->altName);
  }
  FreeFtpTransferNodes(failed);
}

}  // namespace harrowg9
