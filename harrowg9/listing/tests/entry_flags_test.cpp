/*
 * Checks the 8.3 flag and the folder word that entries get from their names and attributes, and
 * the growth of a listing one entry at a time. The cases are tables of an entry and the result
 * expected. Each folder case runs through both setters, one given the name as it came and one
 * given a '\\'-separated name with its word already set, and both have to agree.
 */
#include "harrowg9/listing/entry_flags.h"

#include <gtest/gtest.h>

#include <string_view>

#include "harrowg9/listing/listing_entries.h"

namespace harrowg9 {
namespace {

ArchiveEntry Named(const char* name, std::uint32_t attributes = 0x20) {
  ArchiveEntry entry;
  SetEntryName(entry, name);
  entry.attributes = attributes;
  return entry;
}

TEST(EntryFlags, NamesThatAreNot83) {
  // ELEVENCHARS has eleven characters and no dot and still counts as 8.3; LONGFILENAME with twelve
  // does not. Dots in the folder part, as in x.y\EIGHTCHR.TXT, make no difference.
  struct Case {
    const char* name;
    bool not83;
  } const cases[] = {
      {"README.TXT", false},  {"docs\\README.TXT", false}, {"LONGFILENAME", true},  {"ELEVENCHARS", false},
      {"a.b.c", true},        {"readme.text", true},       {"NINECHARS.TXT", true}, {"x.y\\EIGHTCHR.TXT", false},
      {"docs.long\\a", false}};
  for (const Case& c : cases) {
    ArchiveEntry entry = Named(c.name);
    FlagEntryNot83(entry);
    EXPECT_EQ((entry.attributes & kEntryNameNot83) != 0, c.not83) << c.name;
    EXPECT_EQ(entry.attributes & 0xFF, 0x20u) << "the attribute byte stays";
  }
}

TEST(EntryFlags, SeparatorWordsWithoutLookingAtAnyFileSystem) {
  struct Case {
    const char* name;
    std::uint32_t attributes;
    FolderWord folderWord;
    const char* storedName;
    std::uint16_t word;
    bool folder;
  } const cases[] = {
      {"docs\\readme.txt", 0x20, FolderWord::kAllOnes, "docs\\readme.txt", 4, false},
      {"docs/sub/readme.txt", 0x20, FolderWord::kAllOnes, "docs\\sub\\readme.txt", 8, false},
      {"readme.txt", 0x20, FolderWord::kAllOnes, "readme.txt", 0, false},
      {"docs/sub/", 0, FolderWord::kAllOnes, "docs\\sub\\", 0xFFFF, true},
      {"docs/sub/", 0, FolderWord::kLastCharacter, "docs\\sub\\", 8, true},
      {"docs", 0x10, FolderWord::kLastCharacter, "docs", 3, true},
      {"docs", 0x10, FolderWord::kAllOnes, "docs", 0xFFFF, true},
      {"docs\\sub", 0x20, FolderWord::kLastCharacter, "docs\\sub", 4, false},
  };
  for (const Case& c : cases) {
    ArchiveEntry entry = Named(c.name, c.attributes);
    EXPECT_EQ(SetEntryFolderPart(entry, c.folderWord), c.folder) << c.name;
    EXPECT_STREQ(entry.name.data(), c.storedName);
    EXPECT_EQ(entry.folderPartLength, c.word) << c.name;

    // As the ZIP engine fills an entry: '\\'-separated, the word at the last '\\'.
    ArchiveEntry separated = Named(c.storedName, c.attributes);
    const std::string_view name(c.storedName);
    // npos has to become 0 here, or the cast would give 65535, the same value that marks a folder.
    separated.folderPartLength = static_cast<std::uint16_t>(name.rfind('\\') == name.npos ? 0 : name.rfind('\\'));
    EXPECT_EQ(SetSeparatedEntryFolderPart(separated, c.folderWord), c.folder) << c.name;
    EXPECT_EQ(separated.folderPartLength, c.word) << c.name;
  }
  ArchiveEntry flagged = Named("docs\\a.txt");
  // This one sets 1 or 0 for a separator present or absent, not its position, which would be 4.
  FlagEntryFolderSeparator(flagged);
  EXPECT_EQ(flagged.folderPartLength, 1);
  FlagEntryFolderSeparator(flagged = Named("a.txt"));
  EXPECT_EQ(flagged.folderPartLength, 0);
}

TEST(ListingEntries, AppendingCountsFromNotCountedAndReplacingKeepsTheIndex) {
  ArchiveListing listing;  // counts and totals -1
  EXPECT_EQ(AddOrReplaceListingEntry(listing, Named("docs\\a.txt")), 0);
  EXPECT_EQ(listing.entryCount, 1);
  EXPECT_EQ(listing.folderCount, 0);
  EXPECT_EQ(listing.totalCompressedSize, 0);
  EXPECT_EQ(listing.totalUncompressedSize, 0);
  EXPECT_EQ(listing.entriesPresent, 1);
  EXPECT_EQ(AddOrReplaceListingEntry(listing, Named("docs\\b.txt")), 1);

  // Only the case differs from the first name, so index 0 is overwritten, and count and block size
  // stay at two entries.
  ArchiveEntry newer = Named("DOCS\\A.TXT");
  newer.uncompressedSize = 99;
  EXPECT_EQ(AddOrReplaceListingEntry(listing, newer), 0);
  EXPECT_EQ(listing.entryCount, 2);
  ASSERT_EQ(listing.entryBlock->size(), 2 * kArchiveEntrySize);
  const ArchiveEntry first = ParseArchiveEntry(
      std::span<const std::uint8_t, kArchiveEntrySize>(listing.entryBlock->data(), kArchiveEntrySize));
  EXPECT_EQ(first.uncompressedSize, 99u);
  delete listing.entryBlock;
}

}  // namespace
}  // namespace harrowg9
