#pragma once
// The stored parts of a catalog file (".zif"): the version 3 header and block table that follow
// the magic, and the fixed part of a version 2 header. Catalog readers and writers go through
// these serializers only.
//
// Version 3: magic, ZifHeader, ZifBlockTable, the entry block (ZifHeader::entryBlockSize bytes),
// then block A, text B, block C, text D and block E with the sizes of the table.
// Version 2 (read only): magic, u32 L, L bytes of archive path, ZifV2Totals, u32 M and M bytes
// of task-script text when M > 1, then entryCount unpacked entries.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/base/win_types.h"

constexpr std::size_t kZifMagicSize = 19;
constexpr char kZifMagicV3[kZifMagicSize + 1] = "Harrowgleam ZIF3.00";
constexpr char kZifMagicV2[kZifMagicSize + 1] = "Harrowgleam ZIF2.00";

constexpr std::size_t kZifHeaderSize = 2128;
constexpr std::size_t kZifBlockTableSize = 56;
constexpr std::size_t kZifArchivePathSize = 2048;  // NUL included

// File offsets of the version 3 parts.
constexpr std::size_t kZifHeaderOffset = kZifMagicSize;
constexpr std::size_t kZifBlockTableOffset = kZifHeaderOffset + kZifHeaderSize;
constexpr std::size_t kZifEntryBlockOffset = kZifBlockTableOffset + kZifBlockTableSize;
static_assert(kZifBlockTableOffset == 2147 && kZifEntryBlockOffset == 2203);

struct ZifHeader {
  std::string archivePath;  // cut to kZifArchivePathSize - 1 bytes when stored
  std::int32_t entryCount = 0;
  std::int32_t folderCount = 0;
  std::int64_t totalCompressedSize = 0;
  std::int64_t totalUncompressedSize = 0;  // 0 in catalogs of older writers, which left it out
  std::int32_t savingPercent = 0;
  platform::FILETIME time;  // UTC
  double carriedValue = 0;
  std::int32_t archiveType = 0;
  std::uint32_t entryBlockSize = 0;  // as stored (packed or not); 0 = no entries
};

namespace zif_header_offsets {
constexpr std::size_t kArchivePath = 0;
constexpr std::size_t kEntryCount = 2048;
constexpr std::size_t kFolderCount = 2052;
constexpr std::size_t kTotalCompressedSize = 2056;
constexpr std::size_t kTotalUncompressedSize = 2064;
constexpr std::size_t kSavingPercent = 2072;
constexpr std::size_t kTime = 2076;
constexpr std::size_t kCarriedValue = 2088;
constexpr std::size_t kArchiveType = 2096;
constexpr std::size_t kEntryBlockSize = 2104;
}  // namespace zif_header_offsets

static_assert(zif_header_offsets::kArchivePath + kZifArchivePathSize == zif_header_offsets::kEntryCount);
static_assert(zif_header_offsets::kEntryBlockSize + 4 + 20 == kZifHeaderSize);

struct ZifBlockTable {
  std::int32_t plainCopy = 0;
  std::int32_t addOn = 0;
  std::int32_t macro = 0;
  std::int32_t runCounter1 = 0;  // first volume of the run
  std::int32_t runCounter2 = 0;  // last volume of the run
  std::uint32_t blockASize = 0;
  std::uint32_t blockCSize = 0;
  std::uint32_t textBLength = 0;  // NUL included; 0 when empty
  std::uint32_t textDLength = 0;  // NUL included; 0 when empty
  std::uint32_t blockESize = 0;
};

namespace zif_block_table_offsets {
constexpr std::size_t kPlainCopy = 0;
constexpr std::size_t kAddOn = 4;
constexpr std::size_t kMacro = 8;
constexpr std::size_t kRunCounter1 = 12;
constexpr std::size_t kRunCounter2 = 16;
constexpr std::size_t kBlockASize = 20;
constexpr std::size_t kBlockCSize = 24;
constexpr std::size_t kTextBLength = 28;
constexpr std::size_t kTextDLength = 32;
constexpr std::size_t kBlockESize = 36;
}  // namespace zif_block_table_offsets

static_assert(zif_block_table_offsets::kBlockESize + 4 + 16 == kZifBlockTableSize);

// The fixed fields of a version 2 header, between its archive path and its task-script text.
struct ZifV2Totals {
  std::int32_t entriesPresent = 0;
  std::int32_t entryCount = 0;
  std::int32_t folderCount = 0;
  std::int64_t totalUncompressedSize = 0;
  std::int64_t totalCompressedSize = 0;
  std::int32_t savingPercent = 0;
  platform::FILETIME time;
  double carriedValue = 0;
  std::int32_t archiveType = 0;
};

constexpr std::size_t kZifV2TotalsSize = 52;

namespace zif_v2_totals_offsets {
constexpr std::size_t kEntriesPresent = 0;
constexpr std::size_t kEntryCount = 4;
constexpr std::size_t kFolderCount = 8;
constexpr std::size_t kTotalUncompressedSize = 12;
constexpr std::size_t kTotalCompressedSize = 20;
constexpr std::size_t kSavingPercent = 28;
constexpr std::size_t kTime = 32;
constexpr std::size_t kCarriedValue = 40;
constexpr std::size_t kArchiveType = 48;
}  // namespace zif_v2_totals_offsets

static_assert(zif_v2_totals_offsets::kArchiveType + 4 == kZifV2TotalsSize);

void SerializeZifHeader(const ZifHeader& header, std::span<std::uint8_t, kZifHeaderSize> out);
ZifHeader ParseZifHeader(std::span<const std::uint8_t, kZifHeaderSize> in);

void SerializeZifBlockTable(const ZifBlockTable& table, std::span<std::uint8_t, kZifBlockTableSize> out);
ZifBlockTable ParseZifBlockTable(std::span<const std::uint8_t, kZifBlockTableSize> in);

ZifV2Totals ParseZifV2Totals(std::span<const std::uint8_t, kZifV2TotalsSize> in);
