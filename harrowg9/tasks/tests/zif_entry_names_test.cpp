// Entry names in catalogs: stored with their real characters by every way a catalog is written,
// read back in the Windows form, and catalogs of the earlier form (the Windows form stored as
// it is) read the same.
#include "harrowg9/tasks/zif_entry_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog_test_support.h"
#include "platform/base/display_path.h"

namespace harrowg9 {
namespace {

using test::EntryAt;
using test::MakeListing;
using test::WindowsPathIn;

const std::string kF03A = "\xEF\x80\xBA";  // the stand-in of ':'

using NameCase = test::CatalogNameCase;
const std::vector<NameCase>& Names() { return test::CatalogNameCases(); }

// Every entry lies in the folder "fold:er".
const std::string kFolder = "fold:er";
const std::string kStoredFolder = "fold:er";

std::string WindowsName(const NameCase& name) {
  return platform::ToWindowsName(kFolder) + "\\" + platform::ToWindowsName(name.posix);
}

// A listing of the names in the Windows form, as a run holds them.
std::unique_ptr<ArchiveListing, int (*)(ArchiveListing*)> NamesListing() {
  auto listing = MakeListing(static_cast<int>(Names().size()));
  for (std::size_t i = 0; i < Names().size(); ++i) {
    ArchiveEntry entry = EntryAt(*listing->entryBlock, i);
    const std::string name = WindowsName(Names()[i]);
    SetEntryName(entry, name.c_str());
    entry.folderPartLength = static_cast<std::uint16_t>(name.rfind('\\'));
    SerializeArchiveEntry(entry, std::span<std::uint8_t, kArchiveEntrySize>(
                                     listing->entryBlock->data() + i * kArchiveEntrySize, kArchiveEntrySize));
  }
  return listing;
}

// The name of the first entry as the catalog file holds it.
std::string FirstStoredName(const std::string& catalogPath) {
  const ListingBlock records = test::StoredEntryRecords(catalogPath);
  return records.empty() ? std::string() : std::string(EntryAt(records, 0).name.data());
}

// The catalog's entries read as the file list and restores read them: every name in the Windows
// form, its folder part where it was, and shown as the file is named.
void ExpectWindowsNames(const std::string& catalogPath) {
  ArchiveListing read;
  ASSERT_EQ(ReadZif(catalogPath, read, false, false, true), &read);
  ASSERT_NE(read.entryBlock, nullptr);
  ArchiveListing entriesOnly;
  ASSERT_EQ(ReadZifEntries(catalogPath, entriesOnly), 1);
  ASSERT_NE(entriesOnly.entryBlock, nullptr);
  EXPECT_EQ(*entriesOnly.entryBlock, *read.entryBlock);
  for (std::size_t i = 0; i < Names().size(); ++i) {
    SCOPED_TRACE(Names()[i].posix);
    const ArchiveEntry entry = EntryAt(*read.entryBlock, i);
    const std::string name = WindowsName(Names()[i]);
    EXPECT_EQ(std::string(entry.name.data()), name);
    EXPECT_EQ(entry.folderPartLength, name.rfind('\\'));
    EXPECT_EQ(platform::ToDisplayPath(entry.name.data()), kFolder + "/" + Names()[i].posix);
  }
  delete read.entryBlock;
  delete entriesOnly.entryBlock;
}

TEST(ZifEntryNames, EveryWriterStoresTheRealCharactersAndTheReadersGiveTheWindowsForm) {
  struct Writer {
    const char* what;
    bool compact;
    bool pack;
  };
  for (const Writer writer : {Writer{"entry block, packed", false, true}, Writer{"compact, packed", true, true},
                              Writer{"compact, unpacked", true, false}}) {
    SCOPED_TRACE(writer.what);
    auto listing = NamesListing();
    if (writer.compact) {
      auto compact = std::make_shared<CompactEntryList>();
      for (std::size_t i = 0; i < Names().size(); ++i) compact->Add(EntryAt(*listing->entryBlock, i));
      listing->compactEntries = compact;
    }
    const ListingBlock held = *listing->entryBlock;
    const std::string path = WindowsPathIn("zif", "names.zif");
    ASSERT_EQ(WriteZif(path, *listing, 0, writer.pack, nullptr), 1);
    EXPECT_EQ(*listing->entryBlock, held) << "the listing's own entries keep their form";

    const ListingBlock records = test::StoredEntryRecords(path);
    ASSERT_EQ(records.size(), Names().size() * kArchiveEntrySize);
    for (std::size_t i = 0; i < Names().size(); ++i) {
      SCOPED_TRACE(Names()[i].posix);
      const ArchiveEntry stored = EntryAt(records, i);
      EXPECT_EQ(std::string(stored.name.data()), kStoredFolder + "\\" + Names()[i].catalog);
      EXPECT_EQ(stored.folderPartLength, kStoredFolder.size());
    }
    ExpectWindowsNames(path);
  }
}

// Entries named by a whole path keep its drive; a relative name of one letter and a ':' keeps
// that ':' as its stand-in, so that it does not read back as a drive.
TEST(ZifEntryNames, ADriveStaysADriveAndAOneLetterNameWithAColonDoesNotBecomeOne) {
  struct Row {
    std::string held;    // as the run holds it
    std::string stored;  // as the catalog stores it
  };
  const std::vector<Row> rows{
      {"C:\\Restored\\SystemState.bkf", "C:\\Restored\\SystemState.bkf"},
      {"C:\\Restored\\" + platform::ToWindowsName("co:lon"), "C:\\Restored\\co:lon"},
      {platform::ToWindowsName("a:") + "\\" + platform::ToWindowsName("b:c.txt"), "a" + kF03A + "\\b:c.txt"},
      {platform::ToWindowsName("a:"), "a" + kF03A},
  };
  auto listing = MakeListing(static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ArchiveEntry entry = EntryAt(*listing->entryBlock, i);
    SetEntryName(entry, rows[i].held.c_str());
    const std::size_t slash = rows[i].held.rfind('\\');
    entry.folderPartLength = static_cast<std::uint16_t>(slash == std::string::npos ? 0 : slash);
    SerializeArchiveEntry(entry, std::span<std::uint8_t, kArchiveEntrySize>(
                                     listing->entryBlock->data() + i * kArchiveEntrySize, kArchiveEntrySize));
  }
  const std::string path = WindowsPathIn("zif", "drives.zif");
  ASSERT_EQ(WriteZif(path, *listing, 0, true, nullptr), 1);
  const ListingBlock stored = test::StoredEntryRecords(path);
  ArchiveListing read;
  ASSERT_EQ(ReadZif(path, read, false, false, true), &read);
  ASSERT_EQ(stored.size(), rows.size() * kArchiveEntrySize);
  ASSERT_NE(read.entryBlock, nullptr);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].stored);
    EXPECT_EQ(std::string(EntryAt(stored, i).name.data()), rows[i].stored);
    EXPECT_EQ(std::string(EntryAt(*read.entryBlock, i).name.data()), rows[i].held);
    EXPECT_EQ(EntryAt(*read.entryBlock, i).folderPartLength, EntryAt(*listing->entryBlock, i).folderPartLength);
  }
  delete read.entryBlock;
}

// Catalogs written before stored the Windows form as the run held it, packed by runs and
// unpacked by some rewrites: both read as new ones do.
TEST(ZifEntryNames, CatalogsOfTheEarlierFormReadTheSame) {
  for (const bool packed : {true, false}) {
    SCOPED_TRACE(packed ? "packed" : "unpacked");
    auto listing = NamesListing();
    const std::string path = WindowsPathIn("zif", "earlier.zif");
    // Without packing, the block is written as the listing holds it: the earlier form.
    ASSERT_EQ(WriteZif(path, *listing, 0, false, nullptr), 1);
    if (packed) {
      ASSERT_TRUE(test::RewriteInEarlierForm(path));
    }
    ASSERT_EQ(FirstStoredName(path),
              platform::ToWindowsName(kFolder) + "\\co" + kF03A + "lon.txt");
    ExpectWindowsNames(path);

    // Rewritten whole (a merge of entries), it takes the new form.
    ArchiveListing entries;
    ASSERT_EQ(ReadZifEntries(path, entries), 1);
    entries.archivePath = listing->archivePath;
    ASSERT_EQ(ReplaceZifEntries(path, entries), 1);
    EXPECT_EQ(FirstStoredName(path), kStoredFolder + "\\co:lon.txt");
    ExpectWindowsNames(path);
    delete entries.entryBlock;
  }
}

}  // namespace
}  // namespace harrowg9
