// What a reset leaves of the restore wizard's record: a fresh restore's values, except the
// catalog names, the two catalog table words and the task name, which stay; and an attached-file
// block the record still held is freed, not lost.
#include <gtest/gtest.h>

#include <string>

#include "harrowg9/runner/extract_wizard_data.h"
#include "harrowg9/tasks/catalog_item.h"
#include "records/archive_listing.h"

namespace harrowg9 {

// Each field first gets a value that differs from what a reset should give, so one that Reset
// forgets shows up as a mismatch. The fields meant to stay get recognisable values instead, such
// as 12 and 16 for the two words, so clearing them by mistake shows as well. A field added to the
// record needs both an assignment here and a row in the table.
TEST(ExtractWizardData, ResetGivesAFreshRestoreAndKeepsWhatTheBuildersSetBefore) {
  // Held by the test as well, so the address borrowed for the status page further down stays valid
  // after Reset drops its own references.
  const auto listing = std::make_shared<ArchiveListing>();
  ExtractWizardData data;
  data.allFiles = 0;
  data.restoreKind = 99;
  data.overwriteRule = 3;
  data.backupFormat = 1;
  data.catalogItem = std::make_shared<CCatalogItem>();
  data.targetFolder = "D:\\Restored";
  data.selectionText = "1|2|;0|";
  data.sourceArchive = "D:\\a.hgz";
  data.taskScript = "C:\\Scripts\\Daily.hgs";
  data.catalogPath = "C:\\Sets\\Daily\\a.zif";
  // Archives, count and listings start out agreeing at two. After the reset the names are still
  // two while the count and the listings are at 0, so the count no longer tells the length of the
  // name list.
  data.sessionArchives = {"a.zif", "b.zif"};
  data.sessionCount = 2;
  data.sessionListings = {listing, listing};
  data.currentListing = listing;
  data.ignoreVolume = 1;
  data.keepFolderStructure = 1;
  data.ignoreErrors = 1;
  data.extractionSwitch = 1;
  data.decryptionCode = "secret";
  data.attachedFileBlockSize = 16;
  data.attachedFileBlock = platform::GlobalAlloc(platform::GHND, 16);
  // Reset clears the record's handle, so a copy is needed to ask afterwards whether the block
  // itself was freed.
  const platform::HGLOBAL block = data.attachedFileBlock;
  data.chosenEntryCount = 3;
  data.remoteKind = 1;
  data.removableOrDisc = 1;
  data.ownerBrowser = 7;
  // Any non-null address will do, as the test only looks at whether the pointer becomes null.
  data.statusPage = reinterpret_cast<RestoreStatusPage*>(listing.get());
  data.catalogWordA = 12;
  data.catalogWordB = 16;
  data.taskName = "Daily";
  data.taskTarget = "USB";
  data.dynamicFolders = 1;
  data.folderMap = std::make_unique<FolderMap>(FolderMap{{"C:\\Old", "C:\\New"}});

  data.Reset();

  // Numbers and pointers become strings so that one table can hold every field. Pointers are
  // reduced to "set" or "null" because their addresses differ from run to run.
  const auto text = [](auto value) { return std::to_string(value); };
  const auto pointer = [](const void* value) { return std::string(value ? "set" : "null"); };
  // Most rows expect zero, empty or null. The exceptions besides the kept fields are the all-files
  // flag, which goes in as 0 and must come back as 1, and the task target, which goes from "USB"
  // to "HGM".
  const struct {
    const char* field;
    std::string after;
    std::string expected;
  } fields[] = {
      {"1 all-files flag", text(data.allFiles), "1"},
      {"2 restore kind", text(data.restoreKind), "0"},
      {"3 overwrite rule", text(data.overwriteRule), "0"},
      {"4 backup format", text(data.backupFormat), "0"},
      {"5 catalog item", pointer(data.catalogItem.get()), "null"},
      {"6 target folder", data.targetFolder, ""},
      {"7 selection text", data.selectionText, ""},
      {"8 source archive", data.sourceArchive, ""},
      {"9 task script", data.taskScript, ""},
      {"10 catalog path", data.catalogPath, ""},
      {"11 session archives (kept)", text(data.sessionArchives.size()), "2"},
      {"12 session count", text(data.sessionCount), "0"},
      {"13 session listings", text(data.sessionListings.size()), "0"},
      {"14 current listing", pointer(data.currentListing.get()), "null"},
      {"15 ignore volume", text(data.ignoreVolume), "0"},
      {"16 keep folder structure", text(data.keepFolderStructure), "0"},
      {"17 ignore errors", text(data.ignoreErrors), "0"},
      {"18 extraction switch", text(data.extractionSwitch), "0"},
      {"19 decryption code", data.decryptionCode, ""},
      {"20 attached-file block size", text(data.attachedFileBlockSize), "0"},
      {"21 attached-file block", pointer(data.attachedFileBlock), "null"},
      {"22 chosen entry count", text(data.chosenEntryCount), "0"},
      {"23 remote kind", text(data.remoteKind), "0"},
      {"24 removable or disc", text(data.removableOrDisc), "0"},
      {"25 owner browser", text(data.ownerBrowser), "0"},
      {"26 status page", pointer(data.statusPage), "null"},
      {"27 catalog word A (kept)", text(data.catalogWordA), "12"},
      {"28 catalog word B (kept)", text(data.catalogWordB), "16"},
      {"29 task name (kept)", data.taskName, "Daily"},
      {"30 task target", data.taskTarget, "HGM"},
      {"31 dynamic folders", text(data.dynamicFolders), "0"},
      {"32 folder map", pointer(data.folderMap.get()), "null"},
  };
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so a single run names each
  // wrong field by its label.
  for (const auto& field : fields) EXPECT_EQ(field.after, field.expected) << field.field;
  // The block the reset let go of is freed, not left behind.
  EXPECT_EQ(platform::GlobalFlags(block), platform::GMEM_INVALID_HANDLE);
}

}  // namespace harrowg9
