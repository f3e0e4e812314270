/*
 * Resets a backup request and frees a restore request's leftover block.
 */
#include "harrowg9/runner/run_requests.h"

namespace harrowg9 {

void BackupRunRequest::Clear() {
  callingThread = 0;
  shutdownWhenDone = 0;
  progressWindow.reset();
  progressThread = 0;
  scanOnly = 0;
  ownerDialog = 0;
  interactive = 0;
  newSet = 0;
  logWindow = 0;
  mainWindow = 0;
}

// A run that takes the block must clear the field.
RestoreRequest::~RestoreRequest() { platform::GlobalFree(attachedFileBlock); }

}  // namespace harrowg9
