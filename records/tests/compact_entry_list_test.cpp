// Compact entries give back exactly the stored records their entries serialise to.
#include "records/compact_entry_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Stored(const ArchiveEntry& entry) {
  std::vector<std::uint8_t> bytes(kArchiveEntrySize);
  SerializeArchiveEntry(entry, std::span<std::uint8_t, kArchiveEntrySize>(bytes.data(), kArchiveEntrySize));
  return bytes;
}

std::vector<ArchiveEntry> Entries() {
  std::vector<ArchiveEntry> entries(4);
  entries[0].engineWord = 7;
  entries[0].uncompressedSize = 0x123456789ull;
  entries[0].compressedSize = 0x10;
  entries[0].attributes = kEntryFolderAttribute | kEntryNameFromArchive;
  entries[0].crc = 0xCAFEBABE;
  entries[0].method = 8;
  entries[0].volume = 3;
  entries[0].folderPartLength = 4;
  SetEntryTimeText(entries[0], " 3/07/2024 14:05:09");
  SetEntryName(entries[0], "docs\\a.txt");
  // entries[1]: all empty.
  entries[2].name.fill('n');  // a name as long as the field takes; its last byte stays the NUL
  entries[2].timeText.fill('t');
  SetEntryName(entries[3], "short");
  entries[3].name[40] = 'x';  // a byte after the NUL is stored too
  return entries;
}

TEST(CompactEntryList, StoresEachEntryAsItsSerialisedRecordAndReadsThemEndToEnd) {
  CompactEntryList list;
  std::vector<std::uint8_t> all;
  for (const ArchiveEntry& entry : Entries()) {
    list.Add(entry);
    const auto stored = Stored(entry);
    all.insert(all.end(), stored.begin(), stored.end());
  }
  ASSERT_EQ(list.Count(), 4u);
  for (std::size_t i = 0; i < list.Count(); ++i) {
    std::array<std::uint8_t, kArchiveEntrySize> record;
    record.fill(0xAA);
    list.Store(i, record);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), all.begin() + static_cast<std::ptrdiff_t>(i * kArchiveEntrySize)))
        << "entry " << i;
  }
  EXPECT_EQ(list.Name(0), "docs\\a.txt");
  EXPECT_EQ(list.Name(1), "");
  EXPECT_EQ(list.Name(2), std::string(kArchiveEntryNameSize - 1, 'n'));
  EXPECT_EQ(list.Name(3), "short");

  // Pieces that start and end inside records, span several, or run past the end.
  struct Piece {
    std::uint64_t offset;
    std::size_t count;
  };
  for (const Piece piece : {Piece{0, all.size()}, Piece{1, 7}, Piece{kArchiveEntrySize - 3, 2 * kArchiveEntrySize + 5},
                            Piece{3 * kArchiveEntrySize + 70, 4096}, Piece{all.size(), 10}}) {
    SCOPED_TRACE(piece.offset);
    std::vector<std::uint8_t> out(piece.count, 0xAA);
    const std::size_t expected = piece.offset >= all.size() ? 0 : std::min<std::size_t>(piece.count, all.size() - piece.offset);
    ASSERT_EQ(list.ReadStored(piece.offset, out.data(), piece.count), expected);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(expected),
                           all.begin() + static_cast<std::ptrdiff_t>(piece.offset)));
  }
}

// One entry read into again and again shows each entry's own texts and fields, never what a
// longer one before it left behind.
TEST(CompactEntryList, ReadingIntoAReusedEntryShowsOnlyTheEntryRead) {
  CompactEntryList list;
  const std::vector<ArchiveEntry> entries = Entries();
  for (const ArchiveEntry& entry : entries) list.Add(entry);
  ArchiveEntry reused;
  for (const std::size_t i : {2u, 0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(i);
    list.ReadInto(i, reused);
    // The stored texts: cut before the field's last byte.
    EXPECT_EQ(std::string(reused.name.data()), list.Name(i));
    EXPECT_EQ(std::string(reused.timeText.data()),
              std::string(entries[i].timeText.data(), strnlen(entries[i].timeText.data(), kArchiveEntryTimeTextSize - 1)));
    EXPECT_EQ(reused.uncompressedSize, entries[i].uncompressedSize);
    EXPECT_EQ(reused.crc, entries[i].crc);
    EXPECT_EQ(reused.folderPartLength, entries[i].folderPartLength);
  }
}

}  // namespace
