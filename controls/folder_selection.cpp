/*
 * Passes a request for several folders to the registered window, or logs a line and returns
 * nothing when none is registered.
 */
#include "controls/folder_selection.h"

#include <mutex>

#include "platform/ui/host_log.h"

namespace harrowg9 {

namespace {

std::mutex windowLock;
FolderSelectionWindow registeredWindow;

}  // namespace

void SetFolderSelectionWindow(FolderSelectionWindow window) {
  std::lock_guard lock(windowLock);
  registeredWindow = std::move(window);
}

std::optional<FolderSelection> SelectMultipleFolders(const FolderSelectionRequest& request) {
  FolderSelectionWindow window;
  {
    // Copied under the lock and called after its release, so an open modal dialog does not block
    // SetFolderSelectionWindow.
    std::lock_guard lock(windowLock);
    window = registeredWindow;
  }
  if (!window) {
    platform::WriteHostLog("Multiple Folders Selection: no window to ask; nothing chosen.");
    return std::nullopt;
  }
  return window(request);
}

}  // namespace harrowg9
