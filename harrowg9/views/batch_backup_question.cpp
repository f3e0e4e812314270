/*
 * Holds one process-wide window callback behind a mutex and puts the batch question to it. The
 * asking side copies the callback out first, so the lock is free again while the window waits for
 * the user.
 */
#include "harrowg9/views/batch_backup_question.h"

#include <mutex>
#include <utility>

#include "harrowg9/core/program_log.h"

namespace harrowg9 {
namespace {

std::mutex windowLock;
BatchBackupWindow registeredWindow;

}  // namespace

void SetBatchBackupWindow(BatchBackupWindow window) {
  std::lock_guard lock(windowLock);
  registeredWindow = std::move(window);
}

BatchBackupAnswer AskBatchBackup(platform::HWND owner, CharrowgleamTreeView& tree) {
  BatchBackupWindow window;
  {
    std::lock_guard lock(windowLock);
    window = registeredWindow;
  }
  if (!window) {
    WriteProgramLog("Backup Container: no window to ask; no batch runs.");
    return {};
  }
  return window(owner, tree);
}

}  // namespace harrowg9
