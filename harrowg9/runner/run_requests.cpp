#include "harrowg9/runner/run_requests.h"

#include <utility>

namespace harrowg9 {

void BackupRunRequest::Clear() {
  callingThread = 0;
  shutdownWhenDone = 0;
  progressWindow.reset();
  progressThread = 0;
  scanOnly = 0;
  ownerDialog = 0;
  interactive = 0;
  logWindow = 0;
  mainWindow = 0;
}

RestoreRequest::~RestoreRequest() { platform::GlobalFree(attachedFileBlock); }

void RestoreRequest::Clear() {
  callingThread = 0;
  singleCall = 1;
  overwriteRule = 0;
  restoreKind = 0;
  backupFormat = 0;
  targetFolder.clear();
  selectionText.clear();
  sourceArchive.clear();
  taskScript.clear();
  currentListing = nullptr;
  ignoreVolume = 0;
  keepFolderStructure = 1;
  ignoreErrors = 0;
  extractionSwitch = 0;
  decryptionCode.clear();
  ownerBrowser = 0;
  attachedFileBlockSize = 0;
  platform::GlobalFree(std::exchange(attachedFileBlock, nullptr));
  chosenEntryCount = 0;
  remoteKind = 0;
  progressWindow.reset();
  statusPage = nullptr;
  progressThread = 0;
  removableOrDisc = 0;
  catalogWordA = 0;
  catalogWordB = 0;
  taskName.clear();
  taskTarget.clear();
  dynamicFolders = 0;
  folderMap.reset();
  mainWindow = 0;
}

}  // namespace harrowg9
