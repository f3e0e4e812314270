/*
 * Converts the fixed-size catalog records between structs and stored bytes, field by field at the
 * offsets named in the header, so the compiler's struct padding never reaches the file. The
 * version 3 header and block table go both ways, while the version 2 totals are only parsed. The
 * span types fix each buffer's length at compile time, and the parsers return counts and sizes
 * just as stored, without judging them.
 */
#include "records/zif_layout.h"

#include <algorithm>

#include "records/little_endian.h"

void SerializeZifHeader(const ZifHeader& header, std::span<std::uint8_t, kZifHeaderSize> out) {
  namespace off = zif_header_offsets;
  std::uint8_t* p = out.data();
  // The fields don't cover the record: bytes 2084 to 2087, 2100 to 2103 and the last 20 from 2108
  // belong to none. Clearing first keeps old buffer contents out of the file.
  std::fill(out.begin(), out.end(), 0);
  // A cut path doesn't survive a round trip: of 3000 bytes, ParseZifHeader gives back the first
  // 2047.
  PutText(p + off::kArchivePath, kZifArchivePathSize, header.archivePath.c_str(),
                          header.archivePath.size());
  PutLittleEndian(p + off::kEntryCount, header.entryCount);
  PutLittleEndian(p + off::kFolderCount, header.folderCount);
  PutLittleEndian(p + off::kTotalCompressedSize, header.totalCompressedSize);
  PutLittleEndian(p + off::kTotalUncompressedSize, header.totalUncompressedSize);
  PutLittleEndian(p + off::kSavingPercent, header.savingPercent);
  PutStoredFileTime(p + off::kTime, header.time);
  PutLittleEndian(p + off::kCarriedValue, header.carriedValue);
  PutLittleEndian(p + off::kArchiveType, header.archiveType);
  PutLittleEndian(p + off::kEntryBlockSize, header.entryBlockSize);
}

ZifHeader ParseZifHeader(std::span<const std::uint8_t, kZifHeaderSize> in) {
  namespace off = zif_header_offsets;
  const std::uint8_t* p = in.data();
  ZifHeader header;
  // The search for the end of the text gets the field's size, so a path filling all 2048 bytes
  // without a NUL stops before the entry count.
  header.archivePath.assign(reinterpret_cast<const char*>(p + off::kArchivePath),
                            TextLength(p + off::kArchivePath, kZifArchivePathSize));
  header.entryCount = GetLittleEndian<std::int32_t>(p + off::kEntryCount);
  header.folderCount = GetLittleEndian<std::int32_t>(p + off::kFolderCount);
  header.totalCompressedSize = GetLittleEndian<std::int64_t>(p + off::kTotalCompressedSize);
  header.totalUncompressedSize = GetLittleEndian<std::int64_t>(p + off::kTotalUncompressedSize);
  header.savingPercent = GetLittleEndian<std::int32_t>(p + off::kSavingPercent);
  header.time = GetStoredFileTime(p + off::kTime);
  header.carriedValue = GetLittleEndian<double>(p + off::kCarriedValue);
  header.archiveType = GetLittleEndian<std::int32_t>(p + off::kArchiveType);
  header.entryBlockSize = GetLittleEndian<std::uint32_t>(p + off::kEntryBlockSize);
  return header;
}

void SerializeZifBlockTable(const ZifBlockTable& table, std::span<std::uint8_t, kZifBlockTableSize> out) {
  namespace off = zif_block_table_offsets;
  std::uint8_t* p = out.data();
  // Ten fields of four bytes take bytes 0 to 39; the other 16 of the 56 stay zero.
  std::fill(out.begin(), out.end(), 0);
  PutLittleEndian(p + off::kPlainCopy, table.plainCopy);
  PutLittleEndian(p + off::kAddOn, table.addOn);
  PutLittleEndian(p + off::kMacro, table.macro);
  PutLittleEndian(p + off::kRunCounter1, table.runCounter1);
  PutLittleEndian(p + off::kRunCounter2, table.runCounter2);
  // The sizes stand in another order than the data, which runs A, B, C, D, E. With an entry block
  // of 100 bytes, blockASize 10 and textBLength 5, block C starts at 2203 + 115 = 2318.
  PutLittleEndian(p + off::kBlockASize, table.blockASize);
  PutLittleEndian(p + off::kBlockCSize, table.blockCSize);
  PutLittleEndian(p + off::kTextBLength, table.textBLength);
  PutLittleEndian(p + off::kTextDLength, table.textDLength);
  PutLittleEndian(p + off::kBlockESize, table.blockESize);
}

ZifBlockTable ParseZifBlockTable(std::span<const std::uint8_t, kZifBlockTableSize> in) {
  namespace off = zif_block_table_offsets;
  const std::uint8_t* p = in.data();
  ZifBlockTable table;
  table.plainCopy = GetLittleEndian<std::int32_t>(p + off::kPlainCopy);
  table.addOn = GetLittleEndian<std::int32_t>(p + off::kAddOn);
  table.macro = GetLittleEndian<std::int32_t>(p + off::kMacro);
  table.runCounter1 = GetLittleEndian<std::int32_t>(p + off::kRunCounter1);
  table.runCounter2 = GetLittleEndian<std::int32_t>(p + off::kRunCounter2);
  table.blockASize = GetLittleEndian<std::uint32_t>(p + off::kBlockASize);
  table.blockCSize = GetLittleEndian<std::uint32_t>(p + off::kBlockCSize);
  table.textBLength = GetLittleEndian<std::uint32_t>(p + off::kTextBLength);
  table.textDLength = GetLittleEndian<std::uint32_t>(p + off::kTextDLength);
  table.blockESize = GetLittleEndian<std::uint32_t>(p + off::kBlockESize);
  return table;
}

// The input starts right after the archive path, whose length varies, so the caller must read that
// length first: with a path of 30 bytes the totals begin at 19 + 4 + 30 = 53.
ZifV2Totals ParseZifV2Totals(std::span<const std::uint8_t, kZifV2TotalsSize> in) {
  namespace off = zif_v2_totals_offsets;
  const std::uint8_t* p = in.data();
  ZifV2Totals totals;
  totals.entriesPresent = GetLittleEndian<std::int32_t>(p + off::kEntriesPresent);
  totals.entryCount = GetLittleEndian<std::int32_t>(p + off::kEntryCount);
  totals.folderCount = GetLittleEndian<std::int32_t>(p + off::kFolderCount);
  // Version 2 puts the uncompressed total before the compressed one, the reverse of version 3.
  // Offset 12 isn't a multiple of 8 either, so a struct with 8-byte alignment laid over the bytes
  // wouldn't match.
  totals.totalUncompressedSize = GetLittleEndian<std::int64_t>(p + off::kTotalUncompressedSize);
  totals.totalCompressedSize = GetLittleEndian<std::int64_t>(p + off::kTotalCompressedSize);
  totals.savingPercent = GetLittleEndian<std::int32_t>(p + off::kSavingPercent);
  totals.time = GetStoredFileTime(p + off::kTime);
  totals.carriedValue = GetLittleEndian<double>(p + off::kCarriedValue);
  totals.archiveType = GetLittleEndian<std::int32_t>(p + off::kArchiveType);
  return totals;
}
