// The sort of a large listing's rows gives, for every column and both directions, the order the
// entries' own comparison gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "harrowg9/views/list_view.h"
#include "harrowg9/views/listed_entry_sort.h"
#include "harrowg9/views/tests/list_view_fixture.h"

namespace harrowg9 {
namespace {

// Two checksums, 0xFFFFFFF0 and 0x80000000, have the top bit set, so a sort that read them as
// signed while the comparison did not would put them on the wrong side of 7.
TEST(ListedEntrySortTest, EveryColumnInBothDirectionsMatchesTheEntryComparison) {
  // Names of several lengths, types, folders and cases; equal sizes, dates and flags make ties.
  const auto listing = test::MakeEntryListing({
      {.name = "docs\\letters\\Reply.doc", .size = 500, .stored = 100, .attributes = 0x21, .crc = 0xFFFFFFF0},
      {.name = "a.txt", .size = 0, .stored = 0, .attributes = 0x1, .crc = 7},
      {.name = "picture.PNG", .size = 500, .stored = 600, .attributes = 0x8000, .crc = 0xABCD, .method = 0},
      {.name = "x\\a.txt", .size = 12, .stored = 11, .attributes = 0x10000, .crc = 7},
      {.name = "a.doc", .size = 12, .stored = 3, .attributes = 0x2, .crc = 0x80000000, .method = 6},
      {.name = "Notes", .size = 99, .stored = 99, .attributes = 0x4, .crc = 1},
      {.name = "y\\b.tar.gz", .size = 500, .stored = 10, .attributes = 0x20, .crc = 2, .method = 9},
      {.name = "C.TXT", .size = 12, .stored = 12, .crc = 3},
  });
  std::vector<std::uint32_t> entries(static_cast<std::size_t>(listing->entryCount));
  std::iota(entries.begin(), entries.end(), 0u);
  // The eight entries go in as 7, 6, ... 0, so a position in this vector is never equal to the
  // entry number it holds, and mixing up the two shows.
  std::reverse(entries.begin(), entries.end());
  for (int column = 0; column < kArchiveColumnCount; ++column) {
    for (const bool descending : {false, true}) {
      SCOPED_TRACE(testing::Message() << "column " << column << (descending ? " descending" : " ascending"));
      const ListSortContext context{nullptr, listing.get(), column, descending, kListKindArchive};
      std::vector<std::uint32_t> expected = entries;
      // A stable sort leaves entries that compare equal in their incoming order, which makes the
      // expected order unique even with ties. The direction is part of the context, so the test is
      // "< 0" both ways.
      std::stable_sort(expected.begin(), expected.end(),
                       [&](std::uint32_t a, std::uint32_t b) { return CompareListedEntries(a, b, context) < 0; });
      std::vector<std::uint32_t> sorted;
      // SortedEntryOrder returns positions in entries, not entry numbers: position 0 stands for
      // entry 7.
      for (const std::uint32_t position : SortedEntryOrder(*listing, entries, column, descending))
        sorted.push_back(entries[position]);
      EXPECT_EQ(sorted, expected);
    }
  }
}

}  // namespace
}  // namespace harrowg9
