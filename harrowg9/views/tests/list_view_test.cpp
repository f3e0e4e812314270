/*
 * Drives a list view directly, without a task tree: a test makes a listing from entry specs, wraps
 * it in a catalog record and refreshes the view with it. It then sends clicks and commands and
 * reads back rows, columns, marks and status texts. Sort order, view mode and column widths
 * outlive a refresh, so the order of steps within a test matters. Two tests leave the view aside
 * and check how single entries are compared and turned into text.
 */
#include <gtest/gtest.h>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/views/list_view.h"
#include "harrowg9/views/list_view_settings.h"
#include "harrowg9/views/tests/list_view_fixture.h"

namespace harrowg9 {
namespace {

namespace ls = list_settings;
using test::ListedEntrySpec;

class ListViewTest : public test::TaskTreeTest {
 protected:
  void Show(const std::shared_ptr<CCatalogItem>& record) {
    // The view gets a plain pointer, while the shared pointer stays with the caller.
    view_.RefreshFileList(record.get(), kShownItem);
  }
  static constexpr platform::HTREEITEM kShownItem = 7;
  test::RecordingStatusPanes panes_;
  // Declared after panes_, whose address it takes, so the view is destroyed first.
  CharrowgleamListView view_{nullptr, &panes_};
};

TEST_F(ListViewTest, ListsEveryFileSkippingFolderEntriesAndCountsInTheStatusPane) {
  std::vector<ListedEntrySpec> specs;
  // Every fifth entry is a folder entry: numbers 4, 9, 14, 19 and 24. That leaves 20 of the 25 as
  // rows.
  for (int i = 0; i < 25; ++i) specs.push_back({"docs\\f" + std::to_string(i) + ".txt", 10, 5, 0, 0, 8, i % 5 == 4});
  auto record = test::MakeRecord(test::MakeEntryListing(specs));
  Show(record);

  EXPECT_EQ(view_.ListKind(), kListKindArchive);
  EXPECT_EQ(view_.RowCount(), 20);
  EXPECT_EQ(view_.Columns().size(), 16u);
  EXPECT_EQ(view_.ArchivePath(), "D:\\Backups\\a.zip");
  EXPECT_EQ(panes_.history.front(), "0 file(s)");
  EXPECT_EQ(panes_.history[1], "Please wait, inserting items...");
  // Progress counts entries read, folder entries included, so the total is 25 and not 20.
  EXPECT_EQ(panes_.history[2], "10/25");
  EXPECT_EQ(panes_.history.back(), "20 file(s)");

  view_.SetSelection({0, 3});
  EXPECT_EQ(panes_.texts[0], "2 file(s) selected");
  // With nothing selected the pane goes back to the number of files.
  view_.SetSelection({});
  EXPECT_EQ(panes_.texts[0], "20 file(s)");
  view_.OnCommand(ID_EDIT_SELECT_ALL);
  EXPECT_EQ(panes_.texts[0], "20 file(s) selected");

  // Emptied by the tree: no columns, the path stays for printing.
  view_.RefreshFileList(nullptr, 0);
  EXPECT_EQ(view_.ListKind(), kListKindEmpty);
  EXPECT_TRUE(view_.Columns().empty());
  EXPECT_EQ(view_.ArchivePath(), "D:\\Backups\\a.zip");
  // A node without entries: empty, and nothing to print.
  Show(test::MakeRecord(nullptr));
  EXPECT_TRUE(view_.ArchivePath().empty());
  EXPECT_FALSE(view_.IsCommandEnabled(ID_FILE_PRINT_LIST));
}

TEST_F(ListViewTest, WithSubfoldersShownANodeListsOnlyItsOwnFolder) {
  WriteSetting(settings::kShowTreeSubDirectories, 1);
  // The names differ in case, depth and beginning, so that each wrong way of matching a folder
  // would let one of them through.
  auto listing = test::MakeEntryListing({{"top.txt"},
                                         {"DOCS\\Letters\\a.txt"},
                                         {"docs\\letters\\b.txt"},
                                         {"docs\\Letters\\old\\c.txt"},
                                         {"docs\\d.txt"},
                                         {"mydocs\\letters\\e.txt"}});
  Show(test::MakeRecord(listing));
  EXPECT_EQ(test::RowNames(view_), std::vector<std::string>{"top.txt"});
  // The whole folder part must match, without regard to case. The subfolder old and the parent
  // docs stay out, and so does mydocs\letters, which merely ends the same way.
  Show(test::MakeRecord(listing, kNodeFolder, "docs\\letters"));
  EXPECT_EQ(test::RowNames(view_), (std::vector<std::string>{"DOCS\\Letters\\a.txt", "docs\\letters\\b.txt"}));
}

TEST_F(ListViewTest, HeaderClicksSortAndASecondClickReversesWhichARefreshKeeps) {
  auto record = test::MakeRecord(test::MakeEntryListing({{"b.bin", 300}, {"a.bin", 100}, {"c.bin", 200}}));
  Show(record);
  // The entries were given as b, a, c, so the first listing is already sorted by name without a
  // click.
  EXPECT_EQ(test::RowNames(view_), (std::vector<std::string>{"a.bin", "b.bin", "c.bin"}));
  EXPECT_EQ(view_.Columns()[kColumnName].sortMark, kAscendingMark);

  view_.OnColumnClick(kColumnSize);
  // The sizes rise 100, 200, 300, which puts c.bin before b.bin; this order differs from the one
  // by name.
  EXPECT_EQ(test::RowNames(view_), (std::vector<std::string>{"a.bin", "c.bin", "b.bin"}));
  EXPECT_EQ(view_.Columns()[kColumnSize].sortMark, kAscendingMark);
  EXPECT_EQ(view_.Columns()[kColumnName].sortMark, kNoSortMark);
  view_.OnColumnClick(kColumnSize);
  EXPECT_EQ(test::RowNames(view_), (std::vector<std::string>{"b.bin", "c.bin", "a.bin"}));
  EXPECT_EQ(view_.Columns()[kColumnSize].sortMark, kDescendingMark);

  // A refresh builds the rows again from the listing, so the descending size order must come from
  // the sort state the view keeps.
  Show(record);
  EXPECT_EQ(test::RowNames(view_), (std::vector<std::string>{"b.bin", "c.bin", "a.bin"}));
  EXPECT_EQ(view_.Columns()[kColumnSize].sortMark, kDescendingMark);
  // "Arrange Icons" by column is the same click.
  view_.OnCommand(ID_ARRANGE_BY_NAME + kColumnCrc);
  EXPECT_EQ(view_.Columns()[kColumnCrc].sortMark, kAscendingMark);
}

TEST_F(ListViewTest, EqualKeysSortByFileNameThenExtensionThenFolder) {
  struct Case {
    const char* first;
    const char* second;
  };
  // Each pair isolates one step. "b.txt" comes before "c.doc" although its extension sorts later,
  // so the name counts first; equal names fall to the extension, and equal names and extensions to
  // the folder.
  for (const Case& c : {Case{"b.txt", "c.doc"}, Case{"a.doc", "a.txt"}, Case{"x\\a.txt", "y\\a.txt"}}) {
    SCOPED_TRACE(c.first);
    // The entries go in the wrong way round, so leaving them in listing order would fail.
    Show(test::MakeRecord(test::MakeEntryListing({{c.second, 10}, {c.first, 10}})));
    view_.OnColumnClick(kColumnSize);
    // The sort by size survives from the previous case, so from the second case on the first click
    // turns it to descending. Another click brings it back to ascending.
    if (view_.Columns()[kColumnSize].sortMark == kDescendingMark) view_.OnColumnClick(kColumnSize);
    EXPECT_EQ(test::RowNames(view_), (std::vector<std::string>{c.first, c.second}));
  }
}

TEST_F(ListViewTest, SizesAndCrcsCompareAsUnsignedValues) {
  // As a signed 32-bit number this CRC would be -1 and sort below 1. The size does not fit in 32
  // bits either; cut down it would read 705,032,704, which the text check at the end would show.
  const ArchiveEntry big = ListedEntry(*test::MakeEntryListing({{"a", 5'000'000'000ull, 0, 0, 0xFFFFFFFFu}}), 0);
  const ArchiveEntry small = ListedEntry(*test::MakeEntryListing({{"b", 1, 0, 0, 1}}), 0);
  for (const int column : {kColumnSize, kColumnCrc}) {
    EXPECT_GT(CompareListedEntryColumns(big, small, column), 0) << column;
    EXPECT_LT(CompareListedEntryColumns(small, big, column), 0) << column;
  }
  EXPECT_EQ(ListedEntryText(big, kColumnSize, 0), "5,000,000,000");
}

TEST_F(ListViewTest, CellTextsFollowTheEntry) {
  struct Case {
    ListedEntrySpec spec;
    int column;
    const char* text;
  };
  // The percentage is the share saved: 100 bytes stored in 55 give 45%. An empty file gives 0%
  // without a division by zero, and a file that grew to 120 gives 0% and not a negative number.
  // The attributes 0x21 are archive (0x20) and read-only (0x01), so the hidden column stays empty.
  const Case cases[] = {
      {{"a", 0, 0}, kColumnPercent, "0%"},
      {{"a", 100, 120}, kColumnPercent, "0%"},
      {{"a", 100, 95}, kColumnPercent, "5%"},
      {{"a", 100, 55}, kColumnPercent, "45%"},
      {{"a", 100, 0}, kColumnPercent, "100%"},
      {{"a", 0, 0, 0, 0, 0}, kColumnMethod, "Stored"},
      {{"a", 0, 0, 0, 0, 99}, kColumnMethod, "Undefined"},
      {{"a", 0, 0, 0, 0, 8}, kColumnMethod, "Deflated"},
      {{"a", 0, 0, 0, 0, 3}, kColumnMethod, "Reduced"},
      {{"a", 0, 0, 0, 0xABCD}, kColumnCrc, "ABCD"},
      {{"a", 1234567}, kColumnSize, "1,234,567"},
      {{"docs\\sub\\a.txt"}, kColumnName, "a.txt"},
      {{"docs\\sub\\a.txt"}, kColumnFolder, "docs/sub"},
      {{"docs\\sub\\a.txt"}, kColumnPath, "P"},
      {{"a.txt"}, kColumnPath, ""},
      {{"a", 0, 0, kEntryEncrypted}, kColumnEncrypted, "EN"},
      {{"a", 0, 0, 0x21}, kColumnArchive, "A"},
      {{"a", 0, 0, 0x21}, kColumnHidden, ""},
  };
  for (const Case& c : cases) {
    // The entry is read back from the serialized block, so every case also passes through the
    // stored form.
    const ArchiveEntry entry = ListedEntry(*test::MakeEntryListing({c.spec}), 0);
    EXPECT_EQ(ListedEntryText(entry, c.column, 0), c.text) << c.spec.name << " column " << c.column;
  }
}

TEST_F(ListViewTest, LeavingDetailsWritesWidthsAndOrderOnceAndTheNextListingReadsThem) {
  auto record = test::MakeRecord(test::MakeEntryListing({{"a.txt"}}));
  Show(record);
  EXPECT_EQ(view_.Columns()[kColumnName].width, 155);
  view_.SetColumnWidth(kColumnName, 300);
  std::vector<int> order(16);
  // Reverses the 16 columns, so position 0 holds column 15, which the setting read below confirms.
  for (int i = 0; i < 16; ++i) order[i] = 15 - i;
  ASSERT_TRUE(view_.SetColumnOrder(order));
  // An order that is too short and names a column twice is refused, and the order set before
  // stays.
  EXPECT_FALSE(view_.SetColumnOrder({0, 0, 1}));

  view_.OnCommand(ID_VIEW_LARGEICON);
  EXPECT_EQ(ReadSetting(ls::ArchiveColumnWidth(kColumnName)), 300);
  EXPECT_EQ(ReadSetting(ls::ArchiveColumnPosition(0)), 15);
  EXPECT_EQ(ReadSetting(ls::kIconMode), kViewLargeIcons);
  EXPECT_TRUE(view_.IsCommandChecked(ID_VIEW_LARGEICON));

  // This width is set while large icons are shown. Going back to details does not write it, so the
  // setting still holds 300.
  view_.SetColumnWidth(kColumnName, 400);
  view_.OnCommand(ID_VIEW_DETAILS);
  EXPECT_EQ(ReadSetting(ls::ArchiveColumnWidth(kColumnName)), 300);

  Show(record);
  // The refresh keeps the view's current width of 400, although the setting read just before still
  // said 300.
  EXPECT_EQ(view_.Columns()[kColumnName].width, 400);
  EXPECT_EQ(view_.ColumnOrder(), order);
  view_.OnCommand(ID_RESIZE_COLUMN_WIDTHS);
  EXPECT_EQ(view_.Columns()[kColumnName].width, 155);
  EXPECT_EQ(view_.Columns()[kColumnFolder].width, 210);
}

TEST_F(ListViewTest, TaskOptionsShowTwoColumnsInDetailsWithoutRows) {
  // List mode is chosen first to show that the task options switch the view to details themselves.
  view_.OnCommand(ID_VIEW_LIST);
  view_.ShowTaskOptions(3, "Docs");
  EXPECT_EQ(view_.ListKind(), kListKindTaskOptions);
  EXPECT_EQ(view_.ViewMode(), kViewDetails);
  ASSERT_EQ(view_.Columns().size(), 2u);
  EXPECT_EQ(view_.Columns()[0].caption, "Name");
  EXPECT_EQ(view_.Columns()[1].width, 600);
  EXPECT_EQ(view_.RowCount(), 0);
  // Rows without item data keep their order under a header click; the mark moves.
  view_.AddTextRow({"b", "2"});
  view_.AddTextRow({"a", "1"});
  view_.OnColumnClick(1);
  EXPECT_EQ(view_.CellText(0, 0), "b");
  EXPECT_EQ(view_.Columns()[1].sortMark, kAscendingMark);
}

// The window fits the columns the user has not sized to its pane, and keeps the sized ones.
TEST_F(ListViewTest, AnOptionColumnTheUserSizedStaysChosenUntilTheWidthsAreReset) {
  view_.ShowTaskOptions(3, "Docs");
  EXPECT_FALSE(view_.ColumnWidthChosen(0));
  view_.SetColumnWidth(0, 120);
  // Showing the options again builds the columns anew; the width of 120 and its mark as chosen
  // must both survive that.
  view_.ShowTaskOptions(3, "Docs");
  EXPECT_EQ(view_.Columns()[0].width, 120);
  EXPECT_TRUE(view_.ColumnWidthChosen(0));
  EXPECT_FALSE(view_.ColumnWidthChosen(1));
  // The reset clears the choice as well as the widths, so the window may fit column 0 to its pane
  // again.
  view_.OnCommand(ID_RESIZE_COLUMN_WIDTHS);
  EXPECT_FALSE(view_.ColumnWidthChosen(0));
  EXPECT_EQ(view_.Columns()[1].width, 600);
}

}  // namespace
}  // namespace harrowg9
