#pragma once
// Sorting a large listing's rows by a column. The listing's block holds 2150 bytes an entry and
// the rows reach it in no useful order, so reading two entries from it at each comparison waits
// on memory most of the time; the fields and texts a comparison reads are first copied, row by
// row, into a compact list of entries.
#include <cstdint>
#include <vector>

#include "harrowg9/tasks/catalog_item.h"

namespace harrowg9 {

// The positions of `entryIndexes` in the order of the column (CompareListedEntryColumns), a
// stable order, reversed comparisons when descending.
std::vector<std::uint32_t> SortedEntryOrder(const ArchiveListing& listing, const std::vector<std::uint32_t>& entryIndexes,
                                            int column, bool descending);

}  // namespace harrowg9
