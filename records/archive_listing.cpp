/*
 * Resets and frees listings and works out their saving in percent.
 */
#include "records/archive_listing.h"


// The constructor runs this after the member defaults, so a default changed in the struct must be
// changed here too.
void ArchiveListing::Reset() {
  entriesPresent = 0;
  archivePath.clear();
  comment.clear();
  taskScriptPath.clear();
  viewText.clear();
  catalogPath.clear();
  entryCount = -1;
  folderCount = -1;
  totalCompressedSize = -1;
  totalUncompressedSize = -1;
  savingPercent = -1;
  listingTime = {};
  carriedValue = 0;
  archiveType = 0;
  plainCopy = 0;
  addOn = 0;
  macro = 0;
  runCounter1 = 0;
  runCounter2 = 0;
  blockASize = blockCSize = blockESize = 0;
  entryBlock = blockA = blockC = blockE = nullptr;
  compactEntries.reset();
  catalogVersion = 3;
}

int DeleteArchiveListing(ArchiveListing* listing) {
  if (listing == nullptr) return 0;
  // A block handed to another listing needs its pointer cleared here first, or both listings would
  // free it.
  delete listing->entryBlock;
  delete listing->blockA;
  delete listing->blockC;
  delete listing->blockE;
  delete listing;
  return 0;
}

std::int32_t ComputeSavingPercent(std::int64_t totalUncompressed, std::int64_t totalCompressed) {
  if (totalUncompressed <= 0) return 0;
  // Multiplying before dividing keeps the fraction: 1000 bytes packed to 250 give 750 * 100 / 1000
  // = 75. Packed to 1200 they give -20, returned as 0.
  const std::int64_t percent = (totalUncompressed - totalCompressed) * 100 / totalUncompressed;
  return percent < 0 ? 0 : static_cast<std::int32_t>(percent);
}

