/*
 * Builds each file's line once and writes it first to the program log, then in red to the task log
 * if there is one.
 */
#include "harrowg9/engine/transfer_give_up.h"

#include "common/resource_strings.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/ftp/transfer_plan.h"
#include "harrowg9/ftp/transfer_report.h"

namespace harrowg9 {

void GiveUpFailedTransfers(const std::string& runLabel, CLog* taskLog, platform::HWND logWindow,
                           FtpTransferNode* failed) {
  for (const std::string& name : TransferReportNames(failed)) {
    const std::string line = FormatText("Not transferred: %s", name.c_str());
    WriteProgramLog(runLabel + ": " + line);
    if (taskLog) LogRunLineTimed(taskLog, logWindow, line, kRunLogRed);
  }
  // The chain belongs to this function, so a caller must not touch `failed` afterwards.
  FreeFtpTransferNodes(failed);
}

}  // namespace harrowg9
