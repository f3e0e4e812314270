/*
 * Holds one process-wide opener behind a mutex. Opening copies it under the lock and calls it
 * after release, so the opener may itself register another or open again without deadlock.
 */
#include "controls/prepare_backup_window.h"

#include <mutex>

namespace harrowg9 {
namespace {

std::mutex openerLock;
PrepareBackupOpener registeredOpener;

}  // namespace

void SetPrepareBackupOpener(PrepareBackupOpener opener) {
  std::lock_guard lock(openerLock);
  registeredOpener = std::move(opener);
}

bool OpenPrepareBackup(platform::HWND owner, const std::string& scriptPath, platform::HTREEITEM taskItem) {
  PrepareBackupOpener opener;
  {
    std::lock_guard lock(openerLock);
    opener = registeredOpener;
  }
  if (!opener) return false;
  opener(owner, scriptPath, taskItem);
  return true;
}

}  // namespace harrowg9
