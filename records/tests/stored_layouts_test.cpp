// Golden bytes of the catalog and journal records: each expected image is built here byte by
// byte at the documented offsets, independently of the serializers.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "records/history_record.h"
#include "records/zif_layout.h"

namespace {

// An expected record of N bytes that starts as zeros. Whatever a test does not put stays zero, so
// comparing the whole image also requires gaps and unused text space to be zero.
template <std::size_t N>
struct Image {
  std::array<std::uint8_t, N> bytes{};
  // Writes the low `width` bytes of the value, lowest first: 6450 is 0x1932, so a width of 4 gives
  // 32 19 00 00. Nothing checks the range, so offset + width must stay within N.
  void Put(std::size_t offset, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  // Copies the text without its NUL; the zeroed array supplies the terminator.
  void PutText(std::size_t offset, const char* text) { std::memcpy(bytes.data() + offset, text, std::strlen(text)); }
};

TEST(ZifLayout, HeaderHasItsGoldenBytesAndReadsBack) {
  ZifHeader header;
  header.archivePath = "C:\\Backup\\a.hgz";
  header.entryCount = 3;
  header.folderCount = 1;
  // Both totals lie above 32 bits, so a field stored or read with only four bytes fails the test.
  header.totalCompressedSize = 0x1'0000'0250;
  header.totalUncompressedSize = 0x1'0000'1000;
  // Does not follow from the two totals above, so the serializer has to store the value it is
  // given and not compute one.
  header.savingPercent = 75;
  header.time = {0x11223344, 0x01D0AABB};
  header.carriedValue = 5368709120.0;
  header.archiveType = 0;
  header.entryBlockSize = 6450;

  Image<kZifHeaderSize> expected;
  expected.PutText(0, "C:\\Backup\\a.hgz");
  expected.Put(2048, 3, 4);
  expected.Put(2052, 1, 4);
  expected.Put(2056, 0x1'0000'0250, 8);
  expected.Put(2064, 0x1'0000'1000, 8);
  expected.Put(2072, 75, 4);
  expected.Put(2076, 0x11223344, 4);
  expected.Put(2080, 0x01D0AABB, 4);
  // The value is 1.25 * 2^32, which gives the exponent 1023 + 32 = 0x41F and the leading fraction
  // digit 4. The time ends at 2084, so the four bytes before this field are a gap that must be
  // zero, as are those from 2100 to 2103.
  expected.Put(2088, 0x41F4000000000000ull, 8);  // 5368709120.0 as an IEEE double
  expected.Put(2096, 0, 4);
  expected.Put(2104, 6450, 4);

  std::array<std::uint8_t, kZifHeaderSize> bytes;
  // Junk beforehand, so any byte the serializer skips shows up as EE in the comparison.
  bytes.fill(0xEE);
  SerializeZifHeader(header, bytes);
  EXPECT_EQ(bytes, expected.bytes);

  const ZifHeader back = ParseZifHeader(bytes);
  EXPECT_EQ(back.archivePath, header.archivePath);
  EXPECT_EQ(back.totalCompressedSize, header.totalCompressedSize);
  EXPECT_EQ(back.totalUncompressedSize, header.totalUncompressedSize);
  EXPECT_EQ(back.time.dwHighDateTime, header.time.dwHighDateTime);
  EXPECT_EQ(back.carriedValue, header.carriedValue);
  EXPECT_EQ(back.entryBlockSize, 6450u);
}

TEST(ZifLayout, ArchivePathIsCutToItsFieldAndAlwaysTerminated) {
  ZifHeader header;
  header.archivePath = std::string(3000, 'p');
  std::array<std::uint8_t, kZifHeaderSize> bytes;
  SerializeZifHeader(header, bytes);
  // The path is longer than its 2048-byte field: 2047 characters are kept and the last byte is the
  // NUL.
  EXPECT_EQ(bytes[kZifArchivePathSize - 1], 0);
  EXPECT_EQ(ParseZifHeader(bytes).archivePath.size(), kZifArchivePathSize - 1);

  // A stored path without its NUL ends at the field, not in the counts after it.
  std::fill_n(bytes.begin(), kZifArchivePathSize, 'q');
  // The parser takes at most the field, here all 2048 characters, and does not need a NUL to stop.
  EXPECT_EQ(ParseZifHeader(bytes).archivePath, std::string(kZifArchivePathSize, 'q'));
}

TEST(ZifLayout, BlockTableHasItsGoldenBytes) {
  // Filled by position, so the order of the struct's members matters here: value i is expected at
  // byte i * 4.
  ZifBlockTable table{1, 1, 0, 2, 5, 100, 80, 6, 12, 0};
  Image<kZifBlockTableSize> expected;
  const std::uint32_t fields[] = {1, 1, 0, 2, 5, 100, 80, 6, 12, 0};
  for (std::size_t i = 0; i < std::size(fields); ++i) expected.Put(i * 4, fields[i], 4);

  std::array<std::uint8_t, kZifBlockTableSize> bytes;
  bytes.fill(0xEE);
  SerializeZifBlockTable(table, bytes);
  EXPECT_EQ(bytes, expected.bytes);
  const ZifBlockTable back = ParseZifBlockTable(bytes);
  // The two neighbouring lengths differ, so swapping them would be noticed.
  EXPECT_EQ(back.textBLength, 6u);   // text B's length at 28
  EXPECT_EQ(back.textDLength, 12u);  // text D's at 32
  EXPECT_EQ(back.runCounter2, 5);
}

// Only reading is tested here, from an image built by hand. These fields follow each other without
// gaps, so the 64-bit totals start at 12 and 20, which are not multiples of 8; the header above
// pads its double to 2088 instead.
TEST(ZifLayout, VersionTwoTotalsReadFromTheirOffsets) {
  Image<kZifV2TotalsSize> image;
  image.Put(0, 1, 4);
  image.Put(4, 2, 4);
  image.Put(8, 1, 4);
  image.Put(12, 1000, 8);
  image.Put(20, 250, 8);
  image.Put(28, 75, 4);
  image.Put(32, 0x0102030405060708ull, 8);
  image.Put(40, 0x3FF0000000000000ull, 8);  // 1.0
  image.Put(48, 4, 4);
  const ZifV2Totals totals = ParseZifV2Totals(image.bytes);
  EXPECT_EQ(totals.entriesPresent, 1);
  EXPECT_EQ(totals.entryCount, 2);
  EXPECT_EQ(totals.totalUncompressedSize, 1000);
  EXPECT_EQ(totals.totalCompressedSize, 250);
  EXPECT_EQ(totals.savingPercent, 75);
  // The low half of the time comes first in the record, so the eight bytes put at 32 begin with 08
  // 07 06 05.
  EXPECT_EQ(totals.time.dwLowDateTime, 0x05060708u);
  EXPECT_EQ(totals.carriedValue, 1.0);
  EXPECT_EQ(totals.archiveType, 4);
}

TEST(HistoryRecordLayout, HasItsGoldenBytesAndReadsBack) {
  HistoryRecord record;
  record.taskName = "Documents";
  record.targetPath = "E:\\Backups\\Documents.hgz";
  record.startTime = {1, 2};
  record.endTime = {3, 4};
  record.archiveFormat = 1;
  record.backupType = 2;
  record.versionsToKeep = 5;
  record.remoteKind = 3;
  record.sourceKind = 6;
  // The low 32 bits are all zero, so a total cut to four bytes would read back as 0.
  record.totalUncompressedSize = 0x2'0000'0000;
  record.totalCompressedSize = 77;
  record.status = kHistoryStatusVerifyFailed;

  Image<kHistoryRecordSize> expected;
  expected.PutText(0, "Documents");
  expected.PutText(260, "E:\\Backups\\Documents.hgz");
  // The four-byte fields as offset and value. Each time takes two of them, low half first, and the
  // last pair expects the verify-failed status to be stored as 4. The 64-bit totals lie between
  // 556 and 576 and are put separately.
  const std::pair<std::size_t, std::uint64_t> words[] = {{524, 1}, {528, 2}, {532, 3}, {536, 4}, {540, 1},
                                                         {544, 2}, {548, 5}, {552, 3}, {556, 6}, {576, 4}};
  for (const auto& [offset, value] : words) expected.Put(offset, value, 4);
  expected.Put(560, 0x2'0000'0000, 8);
  expected.Put(568, 77, 8);

  std::array<std::uint8_t, kHistoryRecordSize> bytes;
  bytes.fill(0xEE);
  SerializeHistoryRecord(record, bytes);
  // Compares the whole record, so the space behind both texts must have been cleared of the EE
  // fill too.
  EXPECT_EQ(bytes, expected.bytes);

  const HistoryRecord back = ParseHistoryRecord(bytes);
  EXPECT_EQ(back.taskName, record.taskName);
  EXPECT_EQ(back.targetPath, record.targetPath);
  EXPECT_EQ(back.versionsToKeep, 5);
  EXPECT_EQ(back.remoteKind, 3);
  EXPECT_EQ(back.totalUncompressedSize, record.totalUncompressedSize);
  EXPECT_EQ(back.status, kHistoryStatusVerifyFailed);
}

}  // namespace
