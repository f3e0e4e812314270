// The remote-server browser's rows without a window: what a listing becomes, the order of the
// columns' sorts, folder arithmetic, the names New folder tries and the local comparison.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harrowg9/ftp/listing_entries.h"
#include "harrowg9/ftp/remote_browse_settings.h"
#include "harrowg9/ftp/remote_browser_texts.h"
#include "harrowg9/ftp/remote_list_model.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

// Size and time default to zero, so a folder row needs only its name and kind.
RemoteListEntry Row(const std::string& name, int isFolder, std::uint64_t size = 0, std::int64_t time = 0) {
  RemoteListEntry row;
  row.name = name;
  row.isFolder = isFolder;
  row.size = size;
  row.time = time;
  return row;
}

std::vector<std::string> Names(const std::vector<RemoteListEntry>& rows) {
  std::vector<std::string> names;
  for (const auto& row : rows) names.push_back(row.name);
  return names;
}

// Serves as the type lookup for the sort, so the expected orders depend on nothing installed:
// "b.txt" gives "txt file", and a name without a dot gives an empty type.
std::string TypeByExtension(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1) + " file";
}

TEST(RemoteListModel, ListingGivesFoldersThenFilesAndDropsNamesThatLeaveTheFolder) {
  // Of the seven lines, "../x", "a\b" and ".." must vanish, which leaves two folders and two
  // files. The size of big.iso needs more than 32 bits, so a narrower field would lose part of it.
  const std::string listing =
      "-rw-r--r--   1 ann ann   5368709120 Jan 01  2024 big.iso\r\n"
      "drwxr-xr-x   2 ann ann         4096 Jan 01  2024 docs\r\n"
      "-rw-r--r--   1 ann ann           12 Jan 01  2024 ../x\r\n"
      "-rw-r--r--   1 ann ann           12 Jan 01  2024 a\\b\r\n"
      "drwxr-xr-x   2 ann ann         4096 Jan 01  2024 ..\r\n"
      "-rw-r--r--   1 ann ann           12 Jan 01  2024 notes.txt\r\n"
      "drwxr-xr-x   2 ann ann         4096 Jan 01  2024 Archive\r\n";
  int format = kListingUnknown;
  FtpFileItem* items = ParseListingText(listing, format);
  // An item that came through some other way is dropped by the rows as well.
  auto* hostile = FtpFileItem::Clear(new FtpFileItem);
  hostile->name = "..";
  hostile->next = items;
  const auto rows = RemoteRowsFromListing(hostile);
  // The chain is freed before the rows are looked at, so the rows must own copies of the names.
  FreeFtpFileItems(hostile);
  // Folders move ahead of files, but inside each kind the order of the listing stays: docs comes
  // before Archive.
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"docs", "Archive", "big.iso", "notes.txt"}));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2].size, 5368709120ull);
  // The listing gives 4096 for this folder; the row holds 0 instead, and its size text is empty.
  EXPECT_EQ(rows[0].size, 0u);
  EXPECT_EQ(RemoteSizeText(rows[2]), "5,368,709,120");
  EXPECT_EQ(RemoteSizeText(rows[3]), "12");
  EXPECT_EQ(RemoteSizeText(rows[0]), "");
  // 999 and 1000 stand on either side of the first separator. The value after them is the largest
  // a 64-bit unsigned size can hold.
  EXPECT_EQ(RemoteSizeText(Row("k", 0, 999)), "999");
  EXPECT_EQ(RemoteSizeText(Row("k", 0, 1000)), "1,000");
  EXPECT_EQ(RemoteSizeText(Row("k", 0, 18446744073709551615ull)), "18,446,744,073,709,551,615");
}

TEST(RemoteListModel, SortsEachColumnWithFoldersFirstAscendingAndLastDescending) {
  const std::uint64_t gb = 1024ull * 1024 * 1024;
  // Folders and files are mixed and no column is in order already, so every expected order has to
  // come from the sort.
  const std::vector<RemoteListEntry> shown = {Row("b.txt", 0, 5 * gb, 300), Row("zeta", 1), Row("A.doc", 0, gb, 100),
                                              Row("alpha", 1), Row("c.bin", 0, 3, 200)};
  struct Case {
    int column;
    int direction;
    std::vector<std::string> expected;
  };
  // Each case gives column, direction and expected names. For the sizes, 5 GB and 1 GB have the
  // same low 32 bits, so a comparison cut to 32 bits would see them as equal. The folders stay
  // zeta, alpha in both directions of columns 1 and 3, so equal rows are not turned round by a
  // descending sort.
  const std::vector<Case> cases = {
      {0, 1, {"alpha", "zeta", "A.doc", "b.txt", "c.bin"}},
      {0, -1, {"c.bin", "b.txt", "A.doc", "zeta", "alpha"}},
      {1, 1, {"zeta", "alpha", "c.bin", "A.doc", "b.txt"}},  // 5 GB after 1 GB; folders keep their order
      {1, -1, {"b.txt", "A.doc", "c.bin", "zeta", "alpha"}},
      {2, 1, {"zeta", "alpha", "c.bin", "A.doc", "b.txt"}},  // "bin file" < "doc file" < "txt file"
      {3, 1, {"zeta", "alpha", "A.doc", "c.bin", "b.txt"}},
      {3, -1, {"b.txt", "c.bin", "A.doc", "zeta", "alpha"}},
      {6, 1, {"zeta", "alpha", "b.txt", "A.doc", "c.bin"}},  // no such column: only the kinds count
  };
  for (const auto& test : cases) {
    SCOPED_TRACE("column " + std::to_string(test.column) + " direction " + std::to_string(test.direction));
    RemoteSortState state;
    state.column = test.column;
    // Sets the state directly instead of clicking, so a case does not depend on how clicks turn a
    // direction.
    state.directions[test.column] = test.direction;
    // Sorts a copy, because rows that compare equal keep their starting order and each case must
    // begin from the same one.
    auto rows = shown;
    SortRemoteRows(rows, state, TypeByExtension);
    EXPECT_EQ(Names(rows), test.expected);
  }
}

TEST(RemoteListModel, HeaderClicksTurnTheSortedColumnAndKeepOthersDirections) {
  RemoteSortState state;
  state.Click(1);
  EXPECT_EQ(state.column, 1);
  EXPECT_EQ(state.directions[1], 1);
  // A second click on the column already sorted turns its direction from 1 to -1.
  state.Click(1);
  EXPECT_EQ(state.directions[1], -1);
  state.Click(0);
  EXPECT_EQ(state.column, 0);
  EXPECT_EQ(state.directions[0], 1);
  // Coming back from another column only selects this one again. Its direction turns on a click
  // while it is the sorted column, so -1 stays -1.
  state.Click(1);
  EXPECT_EQ(state.directions[1], -1);  // as it was left
  // Numbers outside the columns, below or above, must change nothing: column 1 is still the sorted
  // one.
  state.Click(-3);
  state.Click(99);
  EXPECT_EQ(state.column, 1);
  // A stored sort column out of range sorts by nothing and does not overrun.
  state.column = 40;
  std::vector<RemoteListEntry> rows = {Row("b", 0), Row("a", 1)};
  SortRemoteRows(rows, state, TypeByExtension);
  // The folder "a" leads because of its kind, not because of its name.
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"a", "b"}));
}

TEST(RemoteListModel, UpOneLevelAndFullPaths) {
  struct Case {
    std::string current;
    platform::UINT result;
    std::string parent;
  };
  // The path is cut at its last slash: "/a/b" gives "/a", and "/a" gives the root and not an empty
  // path. "/a/b/" loses just the trailing slash. In the two cases that return a text id, the
  // parent stays empty.
  for (const auto& test : std::vector<Case>{{"/a/b", 0, "/a"},
                                            {"/a", 0, "/"},
                                            {"/", kTextAtTopLevel, ""},
                                            {"pub", kTextCannotGoUp, ""},
                                            {"/a/b/", 0, "/a/b"}}) {
    SCOPED_TRACE(test.current);
    std::string parent;
    EXPECT_EQ(RemoteParentFolder(test.current, parent), test.result);
    EXPECT_EQ(parent, test.parent);
  }
  // A name that begins with a slash is already a full path and ignores the current folder. Below
  // the root no second slash is added, unlike in the download path checked next.
  EXPECT_EQ(RemoteFullPath("/x", "/a"), "/x");
  EXPECT_EQ(RemoteFullPath("x", "/a"), "/a/x");
  EXPECT_EQ(RemoteFullPath("x", "/"), "/x");
  EXPECT_EQ(RemoteFolderDownloadPath("/", "x"), "//x");
  EXPECT_EQ(RemoteFolderDownloadPath("/pub", "x"), "/pub/x");
}

TEST(RemoteListModel, LookInHistoryMovesAFolderToTheFront) {
  std::vector<std::string> items = {"/"};
  // The folder is already at the front, so the call returns 0 and the list does not grow.
  EXPECT_EQ(AddLookInFolder(items, "/", "/"), 0);
  EXPECT_EQ(items, (std::vector<std::string>{"/"}));
  // The second argument is resolved against the third, the current folder: "pub" below "/" is
  // stored as "/pub".
  AddLookInFolder(items, "pub", "/");
  AddLookInFolder(items, "Docs", "/pub");
  EXPECT_EQ(items, (std::vector<std::string>{"/pub/Docs", "/pub", "/"}));
  // Folders are matched without regard to case: the entry "/pub" goes and the new spelling takes
  // the front, so the list still has three items.
  AddLookInFolder(items, "/PUB", "/pub/Docs");
  EXPECT_EQ(items, (std::vector<std::string>{"/PUB", "/pub/Docs", "/"}));
  AddLookInFolder(items, "/", "/PUB");
  EXPECT_EQ(items, (std::vector<std::string>{"/", "/PUB", "/pub/Docs"}));
}

TEST(RemoteListModel, NewFolderNamesAndMissingItemTexts) {
  // Attempt 0 is the plain name; from 1 on, the number follows in brackets.
  EXPECT_EQ(NewRemoteFolderName("NewFolder", 0), "NewFolder");
  EXPECT_EQ(NewRemoteFolderName("NewFolder", 1), "NewFolder[1]");
  EXPECT_EQ(NewRemoteFolderName("NewFolder", 12), "NewFolder[12]");
  EXPECT_EQ(MissingItemsTextId(0), kTextNoMissingItem);
  EXPECT_EQ(MissingItemsTextId(1), kTextOneMissingItem);
  EXPECT_EQ(MissingItemsTextId(2), kTextMissingItems);
}

TEST(RemoteListModel, ComparisonSelectsWhatTheLocalFolderLacks) {
  namespace fs = std::filesystem;
  // "Docs" the folder and "docs" the file differ in kind as well as in case, which shows whether
  // the two kinds are compared apart.
  const std::vector<RemoteListEntry> rows = {Row("Docs", 1), Row("pics", 1), Row("Notes.TXT", 0), Row("docs", 0),
                                             Row("new.bin", 0)};
  const std::string local = hgtest::MakeTempDir("compare");
  const std::string localWindows = platform::ToWindowsPath(local);
  std::vector<std::string> files, folders;
  ASSERT_TRUE(ListLocalFolder(localWindows, files, folders));
  EXPECT_TRUE(files.empty() && folders.empty());
  // Nothing exists locally yet, so all five rows are marked as missing.
  EXPECT_EQ(RowsMissingLocally(rows, files, folders), (std::vector<int>{1, 1, 1, 1, 1}));

  fs::create_directories(local + "/docs");
  hgtest::WriteFile(local + "/notes.txt", "n");
  // Has the name of a remote folder but is a file, so it must not count as that folder.
  hgtest::WriteFile(local + "/pics", "a file, not the folder");
  ASSERT_TRUE(ListLocalFolder(localWindows, files, folders));
  EXPECT_EQ(folders, (std::vector<std::string>{"docs"}));
  // The folder "Docs" is there (case aside), the file "docs" is not; "pics" is a file locally.
  EXPECT_EQ(RowsMissingLocally(rows, files, folders), (std::vector<int>{0, 1, 0, 1, 1}));

  hgtest::WriteFile(local + "/new.bin", "n");
  hgtest::WriteFile(local + "/docs.x", "n");
  fs::create_directories(local + "/pics.d");
  ASSERT_TRUE(ListLocalFolder(localWindows, files, folders));
  // The file new.bin was marked as missing above and is now found, after the local folder was
  // listed again.
  EXPECT_EQ(RowsMissingLocally({Row("new.bin", 0)}, files, folders), (std::vector<int>{0}));
}

TEST(RemoteListModel, SettingsKeepTheStoredColumnOrderWhole) {
  platform::SetRegistryKey("Brindlecot");
  platform::SetProfileName("Harrowgleam\\9.00");
  // A null entry clears the whole section, so the first Load meets no stored values and must give
  // the defaults. The key and profile name are set first because they decide where the section
  // lies.
  platform::WriteProfileString("ftp", nullptr, nullptr);
  RemoteBrowseSettings fresh;
  fresh.Load();
  EXPECT_EQ(fresh.widths[0], 135);
  EXPECT_EQ(fresh.widths[4], 65);
  EXPECT_EQ(fresh.order[7], 7);

  // The last three places are reordered too, so losing or resetting the end of the order would
  // show.
  const int stored[kRemoteOrderCount] = {4, 3, 2, 1, 0, 7, 6, 5};
  for (int i = 0; i < kRemoteOrderCount; ++i)
    platform::WriteProfileInt("ftp", ("array " + std::to_string(i)).c_str(), stored[i]);
  platform::WriteProfileInt("ftp", "sort", 3);
  platform::WriteProfileInt("ftp", "tab 1", 90);
  RemoteBrowseSettings first;
  first.Load();
  // The stored values go through Load, Save and a second Load, so a value changed on the way in or
  // out shows in the last object.
  first.Save();
  RemoteBrowseSettings again;
  again.Load();
  for (int i = 0; i < kRemoteOrderCount; ++i) EXPECT_EQ(again.order[i], stored[i]) << i;
  EXPECT_EQ(again.sortColumn, 3);
  EXPECT_EQ(again.widths[1], 90);

  SetDownloadFolder("C:\\saved");
  EXPECT_EQ(GetDownloadFolder(), "C:\\saved");
}

}  // namespace
}  // namespace harrowg9
