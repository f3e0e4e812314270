// The facts the properties window lists for a catalog: which rows appear for which backups, in
// which order, and the compression ratio worked out once and kept.
#include "harrowg9/views/catalog_properties.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "harrowg9/engine/tests/backup_run_fixture.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

std::vector<std::string> Labels(const std::vector<PropertyRow>& rows) {
  std::vector<std::string> labels;
  for (const PropertyRow& row : rows) labels.push_back(row.label);
  return labels;
}

// The value of the first row with this label; "(none)" stands for a missing row, so a test can
// tell it from a row with an empty value.
std::string ValueOf(const std::vector<PropertyRow>& rows, const std::string& label) {
  for (const PropertyRow& row : rows)
    if (row.label == label) return row.value;
  return "(none)";
}

// Both the labels and their order are compared. The tests below start from this full list and take
// away what a backup should not show, partly by position: indexes 5 and 6 are the compressed size
// and the ratio.
const std::vector<std::string> kZipLabels = {
    "Back up to", "Backup type", "Backup format", "Backup media", "Total original file size",
    "Total compressed file size", "Compression ratio", "Number of files and folders in backup", "Catalog file",
    "Modified date", "Task script file"};

TEST(CompressionRatioTest, ExactForEveryPairOfTotals) {
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::uint64_t original, compressed;
    std::uint32_t ratio;
  };
  // The ratio is the share saved in percent, cut down to a whole number: 3 to 1 saves 66.67 and
  // gives 66. An empty original or a larger result gives 0. The kMost rows catch arithmetic that
  // multiplies by 100 in 64 bits, which would wrap.
  const Case cases[] = {{1000, 250, 75}, {1000, 1000, 0}, {100, 200, 0}, {0, 0, 0},      {0, 5, 0},
                        {3, 1, 66},      {kMost, 0, 100}, {kMost, kMost / 2, 50}, {kMost, kMost, 0}};
  for (const Case& c : cases) EXPECT_EQ(CompressionRatio(c.original, c.compressed), c.ratio) << c.original << " " << c.compressed;
}

// A real ZIP session: every row but the comment, in order, the ratio kept in the listing.
class CatalogPropertiesRunTest : public test::BackupRunTest {};

TEST_F(CatalogPropertiesRunTest, AZipSessionShowsElevenRowsAndKeepsItsRatio) {
  WriteTask("Docs");
  Run("Docs");
  tree_.LoadAllTasks();
  const HTREEITEM catalog = tree_.Nodes().Children(tree_.FindTaskItem("Docs")).front();
  ArchiveListing& listing = *tree_.GetRecord(catalog)->m_pArchiveListing;
  // Zero counts as not yet worked out, so building the rows must store a new ratio in the listing
  // itself.
  listing.savingPercent = 0;
  const std::vector<PropertyRow> rows = CatalogPropertyRows(listing);
  EXPECT_EQ(Labels(rows), kZipLabels);
  EXPECT_EQ(ValueOf(rows, "Backup format"), "ZIP");
  EXPECT_EQ(ValueOf(rows, "Backup type"), "Full");
  EXPECT_EQ(ValueOf(rows, "Backup media"), "Hard disk or Network disk");
  // Paths are read in POSIX form.
  EXPECT_EQ(ValueOf(rows, "Back up to"), platform::ToPosixPath(Windows("MyBackup\\Docs.zip")));
  EXPECT_EQ(ValueOf(rows, "Catalog file"), platform::ToPosixPath(listing.catalogPath));
  EXPECT_EQ(ValueOf(rows, "Task script file"), platform::ToPosixPath(MakeTaskScriptPath("Docs")));
  EXPECT_GT(listing.savingPercent, 50);
  EXPECT_EQ(ValueOf(rows, "Compression ratio"), std::to_string(listing.savingPercent) + "%");
}

class CatalogPropertiesTest : public test::TaskTreeTest {
 protected:
  // Builds the listing anew at each call and hands out a reference to what listing_ owns, so a
  // reference from an earlier call must not be used after the next one.
  ArchiveListing& Listing(const std::string& archivePath) {
    listing_ = test::MakeListing(MakeBackupSetFilePath("Docs", "a.zif"), {{"a.txt"}});
    listing_->archivePath = archivePath;
    listing_->totalUncompressedSize = 1234567;
    listing_->totalCompressedSize = 1000;
    // The sizes above would give 99, so a row that shows 42 proves the stored ratio is used.
    listing_->savingPercent = 42;
    listing_->entryCount = 1234;
    listing_->taskScriptPath = MakeTaskScriptPath("Docs");
    return *listing_;
  }
  test::ListingPointer listing_{nullptr, DeleteArchiveListing};
};

TEST_F(CatalogPropertiesTest, RowsFollowWhatTheBackupAndItsFilesAre) {
  WriteScript("Docs");
  WriteCatalog("Docs", "a.zif");
  struct Case {
    std::string archive;
    std::string format;
    bool sizes;
  };
  // The archive's extension decides the format, without regard to case; .7z or no extension counts
  // as plain files, which show no compressed size or ratio.
  for (const Case& c : {Case{"D:\\Backups\\Docs.ZIP", "ZIP", true}, Case{"D:\\Backups\\Docs.hgz", "Backup File", true},
                        Case{"D:\\Backups\\Docs", "As original files and folders", false},
                        Case{"D:\\Backups\\Docs.7z", "As original files and folders", false}}) {
    SCOPED_TRACE(c.archive);
    const std::vector<PropertyRow> rows = CatalogPropertyRows(Listing(c.archive));
    std::vector<std::string> expected = kZipLabels;
    // The range ends before index 7, so the compressed size and the ratio go and the count of
    // files stays.
    if (!c.sizes) expected.erase(expected.begin() + 5, expected.begin() + 7);
    EXPECT_EQ(Labels(rows), expected);
    EXPECT_EQ(ValueOf(rows, "Backup format"), c.format);
    // The size has its thousands grouped, the count has not.
    EXPECT_EQ(ValueOf(rows, "Total original file size"), "1,234,567");
    EXPECT_EQ(ValueOf(rows, "Number of files and folders in backup"), "1234");
    if (c.sizes) {
      EXPECT_EQ(ValueOf(rows, "Compression ratio"), "42%");
    }
  }

  // An update backup with a comment; without its script and catalog file those rows go.
  ArchiveListing& listing = Listing("D:\\Backups\\Docs.zip");
  listing.addOn = 1;
  listing.comment = "weekly";
  // Removing the script and the catalog file costs the media row and the modified date; the two
  // rows that hold their paths stay.
  std::filesystem::remove(posixFolder_ + "/Scripts/Docs.hgs");
  std::filesystem::remove(platform::ToPosixPath(listing.catalogPath));
  std::vector<std::string> expected = kZipLabels;
  expected.erase(std::find(expected.begin(), expected.end(), "Modified date"));
  expected.erase(std::find(expected.begin(), expected.end(), "Backup media"));
  expected.push_back("Comment");
  const std::vector<PropertyRow> rows = CatalogPropertyRows(listing);
  EXPECT_EQ(Labels(rows), expected);
  EXPECT_EQ(ValueOf(rows, "Backup type"), "Update");
  EXPECT_EQ(ValueOf(rows, "Comment"), "weekly");
}

TEST_F(CatalogPropertiesTest, ARatioOfZeroIsWorkedOutOnceAndKept) {
  ArchiveListing& listing = Listing("D:\\Backups\\Docs.zip");
  listing.totalUncompressedSize = 1000;
  listing.totalCompressedSize = 250;
  listing.savingPercent = 0;
  EXPECT_EQ(ValueOf(CatalogPropertyRows(listing), "Compression ratio"), "75%");
  EXPECT_EQ(listing.savingPercent, 75);
  listing.totalCompressedSize = 900;  // a kept ratio is shown as it is
  EXPECT_EQ(ValueOf(CatalogPropertyRows(listing), "Compression ratio"), "75%");

  // Going from 1000 to 2000 bytes saves nothing; the ratio is reset first, or the kept 75 would be
  // shown again.
  listing.savingPercent = 0;
  listing.totalCompressedSize = 2000;  // larger than the original
  EXPECT_EQ(ValueOf(CatalogPropertyRows(listing), "Compression ratio"), "0%");

  // Without an original size the row is left out, even though a ratio of 30 is stored.
  listing.totalUncompressedSize = 0;
  listing.savingPercent = 30;
  EXPECT_EQ(ValueOf(CatalogPropertyRows(listing), "Compression ratio"), "(none)");
}

}  // namespace
}  // namespace harrowg9
