/*
 * Checks the fixed-size archive entry record and the listing that keeps totals over entries. The
 * entry tests serialize into a buffer pre-filled with junk, compare with hand-written bytes and
 * parse back, so an error made alike in both directions still shows. The listing tests cover
 * reset, deletion and the saving percentage.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "records/archive_entry.h"
#include "records/archive_listing.h"

namespace {

TEST(ArchiveEntry, SerializesToTheStoredLayout) {
  ArchiveEntry entry;
  entry.engineWord = 0x01020304;
  entry.builderWord = 7;
  // Needs more than 32 bits, so a size cut to its low half would lose the 0x01 expected in the
  // fifth size byte.
  entry.uncompressedSize = 0x0000000123456789ull;
  entry.compressedSize = 0x10;
  entry.attributes = kEntryEncrypted | 0x20;
  entry.crc = 0xCAFEBABE;
  entry.method = 8;
  entry.volume = 2;
  entry.folderPartLength = 4;
  SetEntryTimeText(entry, " 3/07/2024 14:05:09");
  SetEntryName(entry, "docs\\a.txt");

  std::array<std::uint8_t, kArchiveEntrySize> bytes;
  bytes.fill(0xAA);
  SerializeArchiveEntry(entry, bytes);

  // These 38 bytes are the numeric part, low byte first and without gaps; the time text follows at
  // 38 and the name at 70.
  const std::uint8_t head[] = {0x04, 0x03, 0x02, 0x01, 0x07, 0, 0, 0,     // words at 0 and 4
                               0x89, 0x67, 0x45, 0x23, 0x01, 0, 0, 0,    // size
                               0x10, 0, 0, 0, 0, 0, 0, 0,                // stored size
                               0x20, 0x80, 0, 0, 0xBE, 0xBA, 0xFE, 0xCA,  // attributes, CRC
                               8, 0, 2, 0, 4, 0};                        // method, volume, folder
  ASSERT_EQ(std::memcmp(bytes.data(), head, sizeof head), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 38), " 3/07/2024 14:05:09");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 70), "docs\\a.txt");
  // Unused text space is zero, never left from an earlier fill.
  EXPECT_EQ(bytes[38 + 20], 0);
  EXPECT_EQ(bytes[kArchiveEntrySize - 1], 0);

  const ArchiveEntry back = ParseArchiveEntry(bytes);
  EXPECT_EQ(back.engineWord, entry.engineWord);
  EXPECT_EQ(back.uncompressedSize, entry.uncompressedSize);
  EXPECT_EQ(back.attributes, entry.attributes);
  EXPECT_EQ(back.folderPartLength, 4);
  EXPECT_STREQ(back.name.data(), "docs\\a.txt");
  EXPECT_STREQ(back.timeText.data(), " 3/07/2024 14:05:09");
}

TEST(ArchiveEntry, UnterminatedStoredTextsAreCutAtTheirField) {
  std::array<std::uint8_t, kArchiveEntrySize> bytes;
  // With no NUL anywhere in the record, the parser has to end both texts itself, or strlen below
  // would run past them.
  bytes.fill('x');
  const ArchiveEntry entry = ParseArchiveEntry(bytes);
  EXPECT_EQ(std::strlen(entry.timeText.data()), kArchiveEntryTimeTextSize - 1);
  EXPECT_EQ(std::strlen(entry.name.data()), kArchiveEntryNameSize - 1);
}

TEST(ArchiveListing, ResetGivesUncountedEmptyListing) {
  // Allocated with new because DeleteArchiveListing takes the pointer over; the listing must not
  // be used after that call.
  auto* listing = new ArchiveListing;
  listing->textB = "kept";
  listing->entryCount = 3;
  listing->entriesPresent = 1;
  listing->catalogVersion = 2;
  listing->Reset();
  // After a reset -1 stands for not counted, which keeps it apart from a counted total of 0.
  EXPECT_EQ(listing->entryCount, -1);
  EXPECT_EQ(listing->totalUncompressedSize, -1);
  EXPECT_EQ(listing->savingPercent, -1);
  EXPECT_EQ(listing->entriesPresent, 0);
  EXPECT_EQ(listing->entryBlock, nullptr);
  EXPECT_EQ(listing->catalogVersion, 3);
  EXPECT_EQ(listing->textB, "kept");
  listing->entryBlock = new ListingBlock(kArchiveEntrySize);
  EXPECT_EQ(DeleteArchiveListing(listing), 0);
  EXPECT_EQ(DeleteArchiveListing(nullptr), 0);
}

TEST(ArchiveListing, SavingPercentNeverNegative) {
  EXPECT_EQ(ComputeSavingPercent(200, 50), 75);
  // Stored data larger than the original would give -50 percent; the result is held at 0.
  EXPECT_EQ(ComputeSavingPercent(100, 150), 0);
  // An original size of 0 must not be divided by.
  EXPECT_EQ(ComputeSavingPercent(0, 0), 0);
}

}  // namespace
