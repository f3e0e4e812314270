/*
 * Keeps one replaceable callback behind a mutex for asking the user for a backup drive, and checks
 * the typed text separately without touching that state.
 */
#include "controls/backup_drive_question.h"

#include <mutex>

#include "platform/base/string_table.h"
#include "platform/ui/host_log.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kEnterFileName = 65105;
constexpr UINT kApplicationTitle = 57344;

std::mutex windowLock;
BackupDriveWindow registeredWindow;

}  // namespace

void SetBackupDriveWindow(BackupDriveWindow window) {
  std::lock_guard lock(windowLock);
  registeredWindow = std::move(window);
}

std::optional<std::string> AskBackupDrive(HWND owner) {
  BackupDriveWindow window;
  {
    // Only the copy is made under the lock, so a dialog left open does not block
    // SetBackupDriveWindow.
    std::lock_guard lock(windowLock);
    window = registeredWindow;
  }
  if (!window) {
    platform::WriteHostLog("Enter Backup Drive: no window to ask; nothing entered.");
    return std::nullopt;
  }
  return window(owner);
}

bool ExchangeDrivePath(HWND owner, std::string& text) {
  if (text.empty()) {
    MessageBox(owner, LoadResString(kEnterFileName), LoadResString(kApplicationTitle), MB_OK);
    return false;
  }
  // "D" becomes "D:", while "D:" and longer text pass unchanged.
  if (text.size() == 1) text += ':';
  return true;
}

}  // namespace harrowg9
