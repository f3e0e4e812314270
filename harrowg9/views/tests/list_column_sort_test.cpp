// The column sort: ranges it refuses, order by bytes in both directions, and rows that move whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "harrowg9/views/list_column_sort.h"

namespace harrowg9 {
namespace {

// Rows of two columns; `data` stands for the image, item data and state that travel with a row.
class VectorRows : public ReportRows {
 public:
  // Public, so the test cases can build rows by position, as in {"b", "x", 1}: key, other text,
  // data.
  struct Row {
    std::string key;
    std::string other;
    int data;
  };
  explicit VectorRows(std::vector<Row> rows) : rows(std::move(rows)) {}
  int ColumnCount() const override { return 2; }
  int ItemCount() const override { return static_cast<int>(rows.size()); }
  std::string ItemText(int row, int column) const override {
    const Row& r = rows[static_cast<std::size_t>(row)];
    return column == 0 ? r.key : r.other;
  }
  // Swapping the whole struct carries key, other and data along together. The sort reaches the
  // rows only through this interface, so this is its one way to change the order.
  void SwapRows(int a, int b) override { std::swap(rows[static_cast<std::size_t>(a)], rows[static_cast<std::size_t>(b)]); }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const Row& row : rows) keys.push_back(row.key);
    return keys;
  }
  std::vector<Row> rows;
};

TEST(ListColumnSort, RefusesWhatCannotBeSortedAndLeavesItUnchanged) {
  struct Case {
    const char* what;
    std::vector<VectorRows::Row> rows;
    int column;
  };
  // With ColumnCount() at 2 the valid columns are 0 and 1, so column 2 is the first one past the
  // header. That case has two rows out of order, so a sort that ran anyway would show in the data
  // check.
  const Case cases[] = {
      {"no rows", {}, 0},
      {"one row", {{"b", "x", 1}}, 0},
      {"column past the header", {{"b", "x", 1}, {"a", "y", 2}}, 2},
  };
  for (const Case& c : cases) {
    // The list takes a copy, which leaves c.rows as the original to compare with.
    VectorRows list(c.rows);
    EXPECT_FALSE(SortListByColumn(list, c.column, true)) << c.what;
    EXPECT_EQ(list.rows.size(), c.rows.size()) << c.what;
    for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(list.rows[i].data, c.rows[i].data) << c.what;
  }
}

TEST(ListColumnSort, OrdersByBytesBothWaysAndMovesWholeRows) {
  std::vector<VectorRows::Row> rows;
  // The fixed seed gives each run of the test the same rows. Keys may repeat; i in both other and
  // data still tells such rows apart.
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    const std::string key = std::string(1, static_cast<char>('A' + random() % 26)) +
                            std::string(1, static_cast<char>('a' + random() % 26)) + std::to_string(random() % 50);
    rows.push_back({key, "row" + std::to_string(i), i});
  }
  // The data value 1000 lies above the loop's 0 to 199, so the check of whole rows below can leave
  // this row out.
  rows.push_back({"b", "lower", 1000});  // byte order: upper case before lower case
  VectorRows list(rows);
  ASSERT_TRUE(SortListByColumn(list, 0, true));
  std::vector<std::string> expected = list.Keys();
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(list.Keys(), expected);
  EXPECT_EQ(list.rows.back().key, "b");
  // Every row kept its other texts and its data.
  for (const VectorRows::Row& row : list.rows)
    if (row.data < 1000) {
      EXPECT_EQ(row.other, "row" + std::to_string(row.data));
    }

  ASSERT_TRUE(SortListByColumn(list, 0, false));
  // Equal keys are identical strings, so reversing the ascending keys gives the one valid
  // descending order even with duplicates.
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(list.Keys(), expected);
}

TEST(ListColumnSort, OppositeSortsReverseDistinctKeysAndSortOnlyTheRange) {
  VectorRows list({{"c", "", 0}, {"a", "", 1}, {"d", "", 2}, {"b", "", 3}, {"0", "", 4}});
  // The last two arguments are the first and last row to sort, both included. Rows 0 to 3 are
  // ordered while "0" in row 4 stays put, although its byte value would place it before "a".
  ASSERT_TRUE(SortListByColumn(list, 0, true, 0, 3));
  EXPECT_EQ(list.Keys(), (std::vector<std::string>{"a", "b", "c", "d", "0"}));
  ASSERT_TRUE(SortListByColumn(list, 0, false, 0, 3));
  EXPECT_EQ(list.Keys(), (std::vector<std::string>{"d", "c", "b", "a", "0"}));
}

}  // namespace
}  // namespace harrowg9
