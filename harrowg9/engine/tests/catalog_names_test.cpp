// Names a Linux file may hold but a Windows-form name cannot, through whole runs and their
// catalogs: the catalog stores the real characters; the file list shows each name as the file
// is named; restores give every file back under its own name; and a catalog written in the
// earlier form (the Windows form stored as it is) serves the same, an updating run included;
// the program log names a restored archive as its file is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "harrowg9/engine/tests/restore_run_fixture.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/tests/catalog_test_support.h"
#include "harrowg9/views/listed_entry_texts.h"
#include "records/archive_entry.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using test::RestoreRunTest;
using test::Tree;
using test::TreeOf;

using NameCase = test::CatalogNameCase;
const std::vector<NameCase>& kNames = test::CatalogNameCases();

// The folder below the sources that holds the names.
const std::string kFolder = "na:mes";

std::vector<std::string> EntryNames(const ListingBlock& records) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at + kArchiveEntrySize <= records.size(); at += kArchiveEntrySize)
    names.push_back(ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(records.data() + at,
                                                                                       kArchiveEntrySize))
                        .name.data());
  return names;
}

bool HasNameEndingWith(const std::vector<std::string>& names, const std::string& end) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return name.ends_with(end); });
}

// Every name of the table is stored in the catalog file: in the catalog's form, or in the
// Windows form the run holds.
void ExpectStoredNames(const std::string& catalogPath, bool windowsForm) {
  const std::vector<std::string> stored = EntryNames(test::StoredEntryRecords(catalogPath));
  for (const NameCase& name : kNames) {
    const std::string end = windowsForm ? platform::ToWindowsName(kFolder) + "\\" + platform::ToWindowsName(name.posix)
                                        : kFolder + "\\" + name.catalog;
    EXPECT_TRUE(HasNameEndingWith(stored, end)) << testing::PrintToString(name.posix) << " in "
                                                << testing::PrintToString(stored);
  }
}

class CatalogNamesTest : public RestoreRunTest {
 protected:
  void WriteNames() {
    for (const NameCase& name : kNames) WriteSource(kFolder + "/" + name.posix, "bytes of " + name.posix);
  }

  // The file list's name and folder texts of the listing's files in the names' folder.
  static std::set<std::string> ListedNames(const ArchiveListing& listing) {
    std::set<std::string> names;
    for (std::int32_t i = 0; i < listing.entryCount; ++i) {
      const ArchiveEntry entry = ListedEntry(listing, static_cast<std::uint32_t>(i));
      const std::string folder = ListedEntryText(entry, kColumnFolder, listing.archiveType);
      if (folder.ends_with("/" + kFolder) || folder == kFolder)
        names.insert(ListedEntryText(entry, kColumnName, listing.archiveType));
    }
    return names;
  }

  static std::set<std::string> PosixNames() {
    std::set<std::string> names;
    for (const NameCase& name : kNames) names.insert(name.posix);
    return names;
  }
};

TEST_F(CatalogNamesTest, ArchiveCatalogInEitherFormListsAndRestoresEveryName) {
  WriteNames();
  WriteTask("T");
  Run("T");
  const Tree sources = TreeOf(Posix("src"));
  const std::string catalog = MakeCatalogFilePath("T", "T");
  ExpectStoredNames(catalog, false);
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "earlier form" : "this form");
    if (earlier) {
      ASSERT_TRUE(test::RewriteInEarlierForm(catalog));
      ExpectStoredNames(catalog, true);
    }
    const std::shared_ptr<ArchiveListing> listing = Catalog("T");
    ASSERT_TRUE(listing);
    EXPECT_EQ(ListedNames(*listing), PosixNames());
    // Entry by entry, each entry finds its original place by its name.
    fs::remove_all(Posix("src"));
    ExtractWizardData data;
    ToOriginalPlace(data, listing, 0);
    Restore(data, "T", "T");
    EXPECT_TRUE(Restored("T"));
    EXPECT_EQ(TreeOf(Posix("src")), sources);
  }
}

// A restore started from an archive file is named by the file's own name.
TEST_F(CatalogNamesTest, TheProgramLogNamesARestoredArchiveAsItsFileIsNamed) {
  const std::string archive = Windows("MyBackup\\" + platform::ToWindowsName("ar:chive.zip"));
  WriteTask("T", test::Changed({}, 1, archive));
  Run("T");
  ExtractWizardData data;
  ToFolder(data, Windows("out"), 1);
  data.sourceArchive = archive;
  Restore(data, "ar:chive.zip");
  EXPECT_TRUE(Restored("ar:chive.zip"));
}

// An updating run of plain copies merges its entries into the catalog by name: after a catalog
// of the earlier form, a changed file replaces its entry and no unchanged one comes in twice.
TEST_F(CatalogNamesTest, PlainCopiesUpdateAndRestoreFromACatalogOfTheEarlierForm) {
  WriteNames();
  WriteTask("Docs", test::Changed(
                        [](CTaskJob& job) {
                          job.m_nArchiveFormat = 2;
                          job.m_pFolder->m_nFolderNames = 2;
                          job.m_nBackupType = 1;
                        },
                        1, Windows("Copies")));
  Run("Docs");
  const std::string catalog = MakeCatalogFilePath("Docs", "Docs");
  ExpectStoredNames(catalog, false);
  ASSERT_TRUE(test::RewriteInEarlierForm(catalog));
  ExpectStoredNames(catalog, true);

  const std::string changed = "src/" + kFolder + "/co:lon.txt";
  WriteSource(kFolder + "/co:lon.txt", "changed and longer");
  fs::last_write_time(Posix(changed), fs::file_time_type::clock::now() + std::chrono::seconds(5));
  Run("Docs");
  ExpectStoredNames(catalog, false);
  const std::shared_ptr<ArchiveListing> listing = Catalog("Docs");
  ASSERT_TRUE(listing);
  std::vector<std::string> names = EntryNames(*listing->entryBlock);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << testing::PrintToString(names);
  EXPECT_EQ(names.size(), kNames.size() + 2) << testing::PrintToString(names);
  EXPECT_EQ(ListedNames(*listing), PosixNames());
  EXPECT_EQ(hgtest::ReadFile(Posix("Copies/" + kFolder + "/co:lon.txt")), "changed and longer");

  ExtractWizardData data;
  ToFolder(data, Windows("back"), 1, 0);
  data.backupFormat = 2;
  data.currentListing = listing;
  Restore(data, "Docs", "Docs");
  EXPECT_TRUE(Restored("Docs"));
  EXPECT_EQ(TreeOf(Posix("back")), TreeOf(Posix("src")));
}

}  // namespace
}  // namespace harrowg9
