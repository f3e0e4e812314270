/*
 * Turns stored archive entries into the cell texts and the sort order of the file list.
 * ListedEntry parses one fixed-size record out of the listing's block, and the text and comparison
 * functions then work on that parsed entry without going back to the block. Both sides share the
 * helpers for name parts, the saving percentage and the flag-bit table, so those cells and their
 * order come from the same reading of an entry. Nothing is kept between calls.
 */
#include "harrowg9/views/listed_entry_texts.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <span>
#include <tuple>

#include "common/date_stamps.h"
#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "common/shell_open_helpers.h"
#include "common/text_compare.h"
#include "platform/base/display_path.h"

namespace harrowg9 {
namespace {

constexpr std::uint32_t kPlainFolderArchiveType = 12;

// Indexed by ArchiveColumn, so the rows must stay in the order of that enum. Where the caption id
// is not 0, ArchiveColumnCaption loads the resource and the text here is not used.
constexpr std::array<ArchiveColumnSpec, kArchiveColumnCount> kColumns = {{
    {65035, "Name", 155, false},     {65037, "Size", 70, true},  {65038, "Comp Size", 70, true},
    {65036, "Type", 120, false},     {65039, "Modified", 100, false}, {0, "%", 35, true},
    {65040, "Method", 85, false},    {0, "R", 22, false},        {0, "H", 22, false},
    {0, "S", 22, false},             {0, "A", 22, false},        {0, "En", 25, false},
    {0, "LFN", 33, false},           {0, "P", 22, false},        {0, "CRC", 70, true},
    {65041, "Folder", 210, false},
}};

// Flag columns: the attribute bit each one shows and its text.
struct FlagColumn {
  std::uint32_t bit;
  const char* text;
};
// Indexed by column minus kColumnReadOnly, for the texts and the sorting alike: kColumnArchive is
// 10, kColumnReadOnly 7, so row 3 gives "A". The order must follow the enum from kColumnReadOnly
// to kColumnLongName.
constexpr std::array<FlagColumn, 6> kFlagColumns = {{
    {0x1, "R"}, {0x2, "H"}, {0x4, "S"}, {0x20, "A"}, {kEntryEncrypted, "EN"}, {kEntryNameNot83, "LFN"},
}};

constexpr std::uint32_t kMethodStored = 65048;
constexpr std::uint32_t kMethodShrunk = 65042;
constexpr std::uint32_t kMethodReduced = 65043;
constexpr std::uint32_t kMethodImploded = 65044;
constexpr std::uint32_t kMethodTokenized = 65045;
constexpr std::uint32_t kMethodDeflated = 65046;
constexpr std::uint32_t kMethodUndefined = 65047;
constexpr std::uint32_t kMethodEnhancedDeflate = 47979;

// Methods 2 to 5 share one text, yet sorting by the Method column compares the raw numbers and so
// still separates them.
std::uint32_t MethodTextId(std::uint16_t method) {
  switch (method) {
    case 0: return kMethodStored;
    case 1: return kMethodShrunk;
    case 2: case 3: case 4: case 5: return kMethodReduced;
    case 6: return kMethodImploded;
    case 7: return kMethodTokenized;
    case 8: return kMethodDeflated;
    case 9: return kMethodEnhancedDeflate;
    default: return kMethodUndefined;
  }
}

bool HasFolderPart(const ArchiveEntry& entry) { return entry.folderPartLength != 0; }

// The extension of the last component, from its last '.'; empty when it has none.
std::string_view ExtensionOf(std::string_view name) {
  const std::string_view last = EntryFileNamePart(name);
  const std::size_t dot = last.find_last_of('.');
  return dot == std::string_view::npos ? std::string_view() : last.substr(dot);
}

// The name up to its last '\'; the whole name without one.
std::string_view FolderOrWholeName(std::string_view name) {
  const std::size_t slash = name.find_last_of('\\');
  return slash == std::string_view::npos ? name : name.substr(0, slash);
}

// The tie-breaker of most columns: file name first and folder last, so equal file names from
// different folders end up next to each other. A name without a backslash takes part in the folder
// step as a whole.
int CompareNames(const ArchiveEntry& a, const ArchiveEntry& b) {
  const std::string_view nameA(a.name.data()), nameB(b.name.data());
  if (const int c = CompareIgnoringCase(EntryFileNamePart(nameA), EntryFileNamePart(nameB))) return c;
  if (const int c = CompareIgnoringCase(ExtensionOf(nameA), ExtensionOf(nameB))) return c;
  return CompareIgnoringCase(FolderOrWholeName(nameA), FolderOrWholeName(nameB));
}

template <typename T>
int Compare(T a, T b) {
  // Needs only operator<, so it also serves bools, where false comes before true, and the date
  // tuples.
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Ordered from year down to second, so tuple comparison is chronological, which the locale text
// shown in the cell would not guarantee.
std::tuple<int, int, int, int, int, int> ParsedDate(const ArchiveEntry& entry) {
  platform::SYSTEMTIME time;
  ParseDateStamp(time, entry.timeText.data());
  return {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

}  // namespace

const std::array<ArchiveColumnSpec, kArchiveColumnCount>& ArchiveColumns() { return kColumns; }

std::string GroupedNumber(std::uint64_t value) {
  std::string text = std::to_string(value);
  InsertThousandsSeparators(text);
  return text;
}

std::string ArchiveColumnCaption(int column) {
  // The column is not range-checked; it must be from 0 to kArchiveColumnCount - 1.
  const ArchiveColumnSpec& spec = kColumns[static_cast<std::size_t>(column)];
  return spec.captionId != 0 ? LoadResString(spec.captionId) : std::string(spec.caption);
}

ArchiveEntry ListedEntry(const ArchiveListing& listing, std::uint32_t index) {
  // Requires a loaded entry block and an index below its entry count; neither is checked here. The
  // index is widened before multiplying because, at 2150 bytes an entry, offsets pass the 32-bit
  // limit near two million entries.
  return ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(
      listing.entryBlock->data() + static_cast<std::size_t>(index) * kArchiveEntrySize, kArchiveEntrySize));
}

// The stored name ends at its first zero byte; the rest of the fixed field is not copied.
std::string EntryName(const ArchiveEntry& entry) { return entry.name.data(); }

std::string_view EntryFileNamePart(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\:");
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

std::string EntryFolderPart(const ArchiveEntry& entry) {
  // The stored length decides whether there is a folder, because FolderOrWholeName would return a
  // bare file name unchanged.
  if (!HasFolderPart(entry)) return {};
  const std::string_view name(entry.name.data());
  return std::string(FolderOrWholeName(name));
}

std::int64_t EntrySavingPercent(const ArchiveEntry& entry) {
  // Excludes division by zero, and a subtraction below zero for an entry that grew when packed.
  if (entry.uncompressedSize == 0 || entry.uncompressedSize < entry.compressedSize) return 0;
  // Rounded down: 3 bytes stored as 1 give 2 * 100 / 3 = 66.
  return static_cast<std::int64_t>((entry.uncompressedSize - entry.compressedSize) * 100 / entry.uncompressedSize);
}

std::string ListedEntryText(const ArchiveEntry& entry, int column, std::int32_t archiveType) {
  const std::string_view name(entry.name.data());
  switch (column) {
    case kColumnName:
      return platform::ToDisplayPath(EntryFileNamePart(name));
    case kColumnSize: return GroupedNumber(entry.uncompressedSize);
    case kColumnCompressedSize: return GroupedNumber(entry.compressedSize);
    case kColumnType: return GetFileTypeName(std::string(name));
    case kColumnModified: {
      std::string text;
      const std::string_view stamp(entry.timeText.data());
      const bool converted = static_cast<std::uint32_t>(archiveType) == kPlainFolderArchiveType
                                 ? DateStampToLocaleTextLarge(stamp, text)
                                 : DateStampToLocaleText(stamp, text);
      // A stamp that cannot be converted is shown as it is stored.
      return converted ? text : std::string(stamp);
    }
    case kColumnPercent: {
      const std::int64_t percent = EntrySavingPercent(entry);
      return FormatText("%ld%%", static_cast<long>(percent));
    }
    case kColumnMethod: return LoadResString(MethodTextId(entry.method));
    case kColumnPath: return HasFolderPart(entry) ? "P" : "";
    case kColumnCrc: return FormatText("%X", entry.crc);
    case kColumnFolder:
      return platform::ToDisplayPath(EntryFolderPart(entry));
    default: break;
  }
  if (column >= kColumnReadOnly && column <= kColumnLongName) {
    const FlagColumn& flag = kFlagColumns[static_cast<std::size_t>(column - kColumnReadOnly)];
    return (entry.attributes & flag.bit) != 0 ? flag.text : "";
  }
  return {};
}

// Takes the type names from the caller so that a sort can look each one up once per row; the Type
// case of CompareListedEntryColumns ends here too, which keeps both orders the same.
int CompareTypedEntries(const ArchiveEntry& a, std::string_view typeA, const ArchiveEntry& b, std::string_view typeB) {
  const std::string_view nameA(a.name.data()), nameB(b.name.data());
  if (const int c = CompareIgnoringCase(typeA, typeB)) return c;
  if (const int c = CompareIgnoringCase(EntryFileNamePart(nameA), EntryFileNamePart(nameB))) return c;
  return CompareIgnoringCase(FolderOrWholeName(nameA), FolderOrWholeName(nameB));
}

int CompareListedEntryColumns(const ArchiveEntry& a, const ArchiveEntry& b, int column) {
  int primary = 0;
  switch (column) {
    // Leaves primary at 0, so CompareNames at the end decides alone.
    case kColumnName: break;
    case kColumnSize: primary = Compare(a.uncompressedSize, b.uncompressedSize); break;
    case kColumnCompressedSize: primary = Compare(a.compressedSize, b.compressedSize); break;
    case kColumnType:
      return CompareTypedEntries(a, GetFileTypeName(a.name.data()), b, GetFileTypeName(b.name.data()));
    case kColumnModified: primary = Compare(ParsedDate(a), ParsedDate(b)); break;
    case kColumnPercent: primary = Compare(EntrySavingPercent(a), EntrySavingPercent(b)); break;
    case kColumnMethod: primary = Compare(a.method, b.method); break;
    // Negated, so that entries with a folder come first in ascending order: false sorts before
    // true.
    case kColumnPath: primary = Compare(!HasFolderPart(a), !HasFolderPart(b)); break;
    case kColumnCrc: primary = Compare(a.crc, b.crc); break;
    case kColumnFolder: {
      // Not negated, unlike the Path column: entries without a folder come first here, and folder
      // texts are compared only when both entries have one.
      primary = Compare(HasFolderPart(a), HasFolderPart(b));
      if (primary == 0 && HasFolderPart(a)) primary = CompareIgnoringCase(EntryFolderPart(a), EntryFolderPart(b));
      if (primary != 0) return primary;
      const std::string_view nameA(a.name.data()), nameB(b.name.data());
      if (const int c = CompareIgnoringCase(EntryFileNamePart(nameA), EntryFileNamePart(nameB))) return c;
      return CompareIgnoringCase(ExtensionOf(nameA), ExtensionOf(nameB));
    }
    default:
      if (column >= kColumnReadOnly && column <= kColumnLongName) {
        const std::uint32_t bit = kFlagColumns[static_cast<std::size_t>(column - kColumnReadOnly)].bit;
        // Compares "bit is clear", so entries with the flag come first: a set and b clear gives
        // Compare(false, true) = -1.
        primary = Compare((a.attributes & bit) == 0, (b.attributes & bit) == 0);
      }
      break;
  }
  // Equal column values fall back to the names, so the order within a group does not depend on the
  // rows' earlier positions unless the names match too.
  return primary != 0 ? primary : CompareNames(a, b);
}

}  // namespace harrowg9
