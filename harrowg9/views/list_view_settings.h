#pragma once
// The file list's keys of the settings store: its view mode, a sort pair per kind, and the
// widths and display order of its columns (section "Frame").
#include "harrowg9/core/setting.h"
#include "harrowg9/views/listed_entry_texts.h"

namespace harrowg9::list_settings {

inline constexpr char kFrame[] = "Frame";
inline constexpr Setting kIconMode{.section = kFrame, .key = "Icon Mode", .intDefault = 3};
inline constexpr Setting kLastSortedZip{.section = kFrame, .key = "Last Sorted ZIP"};
inline constexpr Setting kSortControlZip{.section = kFrame, .key = "Sort Control ZIP"};
inline constexpr Setting kLastSortedSet{.section = kFrame, .key = "Last Sorted SET"};
inline constexpr Setting kSortControlSet{.section = kFrame, .key = "Sort Control SET"};
inline constexpr Setting kOptionWidths[kTaskOptionColumnCount] = {
    {.section = kFrame, .key = "Cols0a", .intDefault = 200},
    {.section = kFrame, .key = "Cols1a", .intDefault = 600},
};
// "Col0a" ... "Col15a": archive column widths, defaults from the column table.
Setting ArchiveColumnWidth(int column);
// "Array0a" ... "Array15a": the column shown at each position, defaults 0 ... 15.
Setting ArchiveColumnPosition(int position);

}  // namespace harrowg9::list_settings
