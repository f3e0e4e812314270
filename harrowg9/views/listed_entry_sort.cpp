#include "harrowg9/views/listed_entry_sort.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>

#include "common/shell_open_helpers.h"
#include "harrowg9/views/listed_entry_texts.h"
#include "records/compact_entry_list.h"

namespace harrowg9 {

std::vector<std::uint32_t> SortedEntryOrder(const ArchiveListing& listing, const std::vector<std::uint32_t>& entryIndexes,
                                            int column, bool descending) {
  std::vector<std::uint32_t> order(entryIndexes.size());
  std::iota(order.begin(), order.end(), 0u);
  if (listing.entryBlock == nullptr) return order;

  CompactEntryList compact;
  compact.Reserve(entryIndexes.size());
  // The desktop's type name of a name takes a look-up of its own: once a row, not at each comparison.
  std::vector<std::string> typeNames;
  for (const std::uint32_t index : entryIndexes) {
    const ArchiveEntry entry = ListedEntry(listing, index);
    compact.Add(entry);
    if (column == kColumnType) typeNames.push_back(GetFileTypeName(entry.name.data()));
  }

  // Two entries filled again and again from the compact copies for the shared comparison.
  auto first = std::make_unique<ArchiveEntry>(), second = std::make_unique<ArchiveEntry>();
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    compact.ReadInto(a, *first);
    compact.ReadInto(b, *second);
    const int result = column == kColumnType ? CompareTypedEntries(*first, typeNames[a], *second, typeNames[b])
                                             : CompareListedEntryColumns(*first, *second, column);
    return (descending ? -result : result) < 0;
  });
  return order;
}

}  // namespace harrowg9
