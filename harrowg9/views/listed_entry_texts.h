#pragma once
// The archive file list's sixteen columns: their captions and widths, what each shows of an
// entry, and the order the list sorts entries in by each column.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/archive_entry.h"
#include "records/archive_listing.h"

namespace harrowg9 {

inline constexpr int kArchiveColumnCount = 16;
inline constexpr int kTaskOptionColumnCount = 2;
// A task's options show their Name column first, their Value column after it.
inline constexpr int kOptionNameColumn = 0;

// Archive columns by number.
enum ArchiveColumn : int {
  kColumnName,
  kColumnSize,
  kColumnCompressedSize,
  kColumnType,
  kColumnModified,
  kColumnPercent,
  kColumnMethod,
  kColumnReadOnly,
  kColumnHidden,
  kColumnSystem,
  kColumnArchive,
  kColumnEncrypted,
  kColumnLongName,
  kColumnPath,
  kColumnCrc,
  kColumnFolder,
};

struct ArchiveColumnSpec {
  std::uint32_t captionId;  // 0: the caption is the fixed text
  const char* caption;
  int width;                // default and reset width
  bool rightAligned;
};

const std::array<ArchiveColumnSpec, kArchiveColumnCount>& ArchiveColumns();
std::string ArchiveColumnCaption(int column);

// The entry at an index of the listing's entry block.
ArchiveEntry ListedEntry(const ArchiveListing& listing, std::uint32_t index);
std::string EntryName(const ArchiveEntry& entry);

// Parts of a stored name: after the last '\' or ':'; the name without its last component
// (empty without a folder part).
std::string_view EntryFileNamePart(std::string_view name);
std::string EntryFolderPart(const ArchiveEntry& entry);

// A count in decimal with ',' between groups of three digits.
std::string GroupedNumber(std::uint64_t value);

// Saving in percent: 0 when the original size is 0 or below the stored size.
std::int64_t EntrySavingPercent(const ArchiveEntry& entry);

// The cell text of a column; `archiveType` chooses the date form of plain folders.
std::string ListedEntryText(const ArchiveEntry& entry, int column, std::int32_t archiveType);

// <0, 0 or >0 for the two entries in ascending order of the column; a strict weak order.
int CompareListedEntryColumns(const ArchiveEntry& a, const ArchiveEntry& b, int column);
// The "Type" column's order for two entries whose type names are known: the type names, then
// the file-name parts, then the folder parts.
int CompareTypedEntries(const ArchiveEntry& a, std::string_view typeA, const ArchiveEntry& b, std::string_view typeB);


}  // namespace harrowg9
