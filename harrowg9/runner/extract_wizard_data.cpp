/*
 * Puts a restore record back to its starting values between restores and frees the memory block it
 * owns, on Reset as well as on destruction.
 */
#include "harrowg9/runner/extract_wizard_data.h"

#include <utility>

namespace harrowg9 {

namespace {

constexpr char kResetTaskTarget[] = "HGM";

}  // namespace

ExtractWizardData::~ExtractWizardData() { platform::GlobalFree(attachedFileBlock); }

void ExtractWizardData::Reset() {
  allFiles = 1;
  restoreKind = 0;
  overwriteRule = 0;
  backupFormat = 0;
  // Drops only this record's share; another holder keeps the item alive.
  catalogItem.reset();
  targetFolder.clear();
  selectionText.clear();
  sourceArchive.clear();
  taskScript.clear();
  catalogPath.clear();
  sessionCount = 0;
  sessionListings.clear();
  currentListing.reset();
  ignoreVolume = 0;
  keepFolderStructure = 0;
  ignoreErrors = 0;
  extractionSwitch = 0;
  decryptionCode.clear();
  attachedFileBlockSize = 0;
  // The pointer is cleared as the block is freed, so the destructor or a second Reset cannot free
  // it again.
  platform::GlobalFree(std::exchange(attachedFileBlock, nullptr));
  chosenEntryCount = 0;
  remoteKind = 0;
  removableOrDisc = 0;
  ownerBrowser = 0;
  statusPage = nullptr;
  taskTarget = kResetTaskTarget;
  dynamicFolders = 0;
  folderMap.reset();
}

}  // namespace harrowg9
