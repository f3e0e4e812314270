#pragma once
// The main program's batch-backup question, answered by the "Backup Container" dialog.

namespace harrowg9 {

void InstallBatchBackupWindow();

}  // namespace harrowg9
