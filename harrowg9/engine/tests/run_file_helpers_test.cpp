// The small helpers the backup stages share.
#include "harrowg9/engine/run_file_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "backup_fixture.h"
#include "common/text_compare.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "platform/base/file_attributes.h"
#include "records/archive_listing.h"

namespace harrowg9 {
namespace {

using RunFileHelpersTest = BackupTest;

TEST_F(RunFileHelpersTest, TextHelpers) {
  // QuoteSourceList rewrites the text in place. Semicolon-separated items become quoted items with
  // a space between them, and the empty item after a trailing semicolon adds nothing. A single
  // path stays unquoted despite its space, and text that already opens with a quote is left as
  // typed, even with a semicolon inside the quotes.
  const struct {
    std::string text;
    std::string quoted;
  } lists[] = {
      {"C:\\a;D:\\b", "\"C:\\a\" \"D:\\b\""},
      {"*.tmp;*.bak;", "\"*.tmp\" \"*.bak\""},
      {"C:\\My Data\\*.*", "C:\\My Data\\*.*"},
      {"\"C:\\a;b\" x", "\"C:\\a;b\" x"},
  };
  for (const auto& c : lists) {
    std::string text = c.text;
    QuoteSourceList(text);
    EXPECT_EQ(text, c.quoted) << c.text;
  }
  EXPECT_EQ(CommonPrefixLength("C:\\Data\\a.txt", "C:\\Data\\a.txt"), 13u);
  // The comparison is case-sensitive: it stops at "D" against "d", so the shared part is "C:\",
  // three characters.
  EXPECT_EQ(CommonPrefixLength("C:\\Data\\a.txt", "C:\\data\\*.*"), 3u);
  EXPECT_EQ(CommonPrefixLength("", "C:"), 0u);
  std::string pattern = "C:\\Data\\*.*";
  // The folder goes in before the last path component, so the wildcard stays at the end.
  InsertSubfolder(pattern, "Old");
  EXPECT_EQ(pattern, "C:\\Data\\Old\\*.*");
}

TEST_F(RunFileHelpersTest, CollectsFolderFilesWithoutFollowingLinkedFolders) {
  MakeFile("tree/a.txt");
  MakeFile("tree/sub/b.txt");
  MakeFile("tree/sub/c.dat");
  // The link points back to the tree's own root, so a walk that followed it would meet the same
  // files again below sub/up.
  std::filesystem::create_directory_symlink(Posix("tree"), Posix("tree/sub/up"));
  std::vector<std::string> files;
  // The 1 reports a walk that succeeded, not a number of files: three files are found here, and
  // the pattern below that matches none returns 1 as well.
  EXPECT_EQ(CollectFolderFiles(Windows("tree") + "\\*.*", true, files), 1);
  // Directory order is unspecified, so the paths are sorted before they are compared.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{Windows("tree\\a.txt"), Windows("tree\\sub\\b.txt"),
                                             Windows("tree\\sub\\c.dat")}));
  files.clear();
  EXPECT_EQ(CollectFolderFiles(Windows("tree") + "\\*.zzz", true, files), 1);
  EXPECT_TRUE(files.empty());
}

// A link is backed up as itself: clearing its archive bit leaves the file it points to alone.
TEST_F(RunFileHelpersTest, ClearingTheArchiveBitOfALinkLeavesItsTarget) {
  const std::string file = MakeFile("target.txt");
  std::filesystem::create_symlink(Posix("target.txt"), Posix("link.txt"));
  // The bit has to be set at the start, or finding it still set after the call on the link would
  // not show which of the two was touched.
  ASSERT_NE(platform::GetFileAttributes(file) & platform::FILE_ATTRIBUTE_ARCHIVE, 0u);
  ClearArchiveAttribute(Windows("link.txt"));
  EXPECT_NE(platform::GetFileAttributes(file) & platform::FILE_ATTRIBUTE_ARCHIVE, 0u);
  // The same call on the file itself does clear the bit, which shows that the helper works and
  // that the link made the difference above.
  ClearArchiveAttribute(file);
  EXPECT_EQ(platform::GetFileAttributes(file) & platform::FILE_ATTRIBUTE_ARCHIVE, 0u);
}

TEST_F(RunFileHelpersTest, ListFileTravelsThroughTheCatalog) {
  const std::string list = "[Files]\r\na.txt=C:\\Data\\a.txt\r\n";
  ArchiveListing listing;
  job_.m_run.listing = &listing;
  LoadFileIntoListing(job_, MakeFile("list.ini", list));
  ASSERT_NE(listing.blockA, nullptr);
  // Built from the block's begin and end, so the length and the CR LF pairs are compared too.
  EXPECT_EQ(std::string(listing.blockA->begin(), listing.blockA->end()), list);
  EXPECT_EQ(listing.blockASize, list.size());

  const std::string catalog = Windows("set.zif");
  ASSERT_EQ(WriteZif(catalog, listing, 0, false, nullptr), 1);
  // The block goes from the listing into the catalog and from there into a plain file, which must
  // hold the same bytes as the list first loaded.
  ASSERT_EQ(WriteCatalogBlockToFile(catalog, Windows("marker")), 1);
  EXPECT_EQ(hgtest::ReadFile(Posix("marker")), list);

  // An empty file drops the block loaded before and leaves a null pointer, not a block of length
  // zero, so readers of blockA must allow for null.
  LoadFileIntoListing(job_, MakeFile("empty.ini", ""));
  EXPECT_EQ(listing.blockA, nullptr);
  EXPECT_EQ(listing.blockASize, 0u);
  DeleteArchiveListing(nullptr);
}

}  // namespace
}  // namespace harrowg9
