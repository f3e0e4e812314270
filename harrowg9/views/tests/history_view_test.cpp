// The backup history page: the row texts of journal records, following the journal through the
// change messages, clearing, sorting by a heading, the kept column state and the printout.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "common/registry_helpers.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/printing/tests/printing_test_support.h"
#include "harrowg9/tasks/run_journal.h"
#include "harrowg9/views/history_view.h"
#include "harrowg9/views/tests/local_times.h"
#include "hgtest/test_root.h"
#include "platform/base/locale.h"
#include "platform/base/path_map.h"
#include "platform/base/times.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

using test::LocalFileTime;

// A finished ZIP run of 2048 bytes packed to 1024, from 14:05 to 14:09 local time. Tests change a
// few fields of it, so a differing text comes from the changed fields.
HistoryRecord JournalRun(const std::string& task) {
  HistoryRecord record;
  record.taskName = task;
  record.targetPath = "D:\\Backups\\" + task + ".zip";
  record.startTime = LocalFileTime(2026, 3, 7, 14, 5);
  record.endTime = LocalFileTime(2026, 3, 7, 14, 9);
  record.archiveFormat = 0;
  record.totalUncompressedSize = 2048;
  record.totalCompressedSize = 1024;
  record.status = kHistoryStatusDone;
  return record;
}

class HistoryViewTest : public printing_test::PrinterFixture {
 protected:
  // Dates and digit grouping in the row texts follow the user's locale, so it is fixed to US
  // English here; the log folder becomes a temporary one.
  void SetUp() override {
    PrinterFixture::SetUp();
    platform::SetUserLocaleProfile(platform::LocaleProfile::EnglishUnitedStates());
    const std::string logs = hgtest::MakeTempDir("logs");
    SetProcessFolder(ProcessFolder::LogFolderPath, platform::ToWindowsPath(logs));
  }
  void TearDown() override {
    platform::ResetUserLocaleProfile();
    PrinterFixture::TearDown();
  }

  // ASSERT_EQ returns from this helper alone: a failed append marks the test as failed, but the
  // calling test runs on.
  static void Append(const HistoryRecord& record) { ASSERT_EQ(AppendHistory(record), 1); }

  // The message carries the address of the path, not a copy. SendMessage returns after the message
  // is handled, so a temporary string passed in lives long enough.
  static platform::LRESULT Send(CHistoryView& view, platform::UINT message, const std::string& path) {
    return platform::SendMessage(view.GetSafeHwnd(), message, reinterpret_cast<platform::WPARAM>(&path), 0);
  }

  // The column's texts from top to bottom as the list holds them, so one comparison checks both
  // which rows exist and their order.
  static std::vector<std::string> Column(const CHistoryView& view, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < view.RowCount(); ++row) texts.push_back(view.ItemText(row, column));
    return texts;
  }
};

TEST_F(HistoryViewTest, RowTextsFollowTheirRecordsInFileOrder) {
  // One run and one text expected for it: the task name doubles as the text of column 0, and
  // change alters the base record before it is written.
  struct Case {
    const char* task;
    std::function<void(HistoryRecord&)> change;
    int column;
    std::string text;
  };
  const Case cases[] = {
      {"plain", [](HistoryRecord&) {}, 0, "plain"},
      {"when", [](HistoryRecord&) {}, 2, "3/7/2026 2:05 PM"},
      {"finish", [](HistoryRecord&) {}, 3, "3/7/2026 2:09 PM"},
      {"backup file",
       [](HistoryRecord& r) {
         // Packed runs show the compressed size with the original in brackets, 600 of 1000 as
         // 600(1,000).
         r.archiveFormat = 1;
         r.totalUncompressedSize = 1000;
         r.totalCompressedSize = 600;
       },
       5, "600(1,000)"},
      {"backup file format", [](HistoryRecord& r) { r.archiveFormat = 1; }, 7, "Backup File"},
      {"zip format", [](HistoryRecord&) {}, 7, "ZIP"},
      {"duplicates",
       [](HistoryRecord& r) {
         // Format 2 shows the original size alone, although the record still holds a compressed
         // size of 1024.
         r.archiveFormat = 2;
         r.totalUncompressedSize = 12345;
       },
       5, "12,345"},
      {"duplicates format", [](HistoryRecord& r) { r.archiveFormat = 2; }, 7, "Duplicate files"},
      {"media", [](HistoryRecord& r) { r.status = 7; }, 6, "(Media verification failed)"},
      {"unknown status", [](HistoryRecord& r) { r.status = 9; }, 6, ""},
      {"error status", [](HistoryRecord& r) { r.status = 0; }, 6, "(Error)"},
      {"remote",
       [](HistoryRecord& r) {
         r.remoteKind = 1;
         r.targetPath = "ftp-folder";
       },
       1, "Server:ftp-folder"},
      {"new place",
       [](HistoryRecord& r) {
         r.backupType = 3;
         r.versionsToKeep = 1;
       },
       4, "Differential Backup (to a new place)"},
      {"incremental", [](HistoryRecord& r) { r.backupType = 2; }, 4, "Incremental Backup"},
      {"daily", [](HistoryRecord& r) { r.backupType = 4; }, 4, "Daily Backup"},
      {"full", [](HistoryRecord& r) { r.backupType = -1; }, 4, "Full Backup"},
  };
  for (const Case& c : cases) {
    HistoryRecord record = JournalRun(c.task);
    c.change(record);
    Append(record);
  }
  CHistoryView view;
  EXPECT_EQ(view.RowCount(), 0);  // empty until the page is shown
  EXPECT_EQ(platform::SendMessage(view.GetSafeHwnd(), WM_PREVIEW_RELAYOUT, 0, 0), 1);
  // Fatal on a mismatch, because the loop below uses the row number as an index into cases and
  // relies on the rows keeping the order of the journal.
  ASSERT_EQ(view.RowCount(), static_cast<int>(std::size(cases)));
  for (int row = 0; row < view.RowCount(); ++row) {
    const Case& c = cases[row];
    EXPECT_EQ(view.ItemText(row, 0), c.task);
    EXPECT_EQ(view.ItemText(row, c.column), c.text) << c.task;
  }
}

TEST_F(HistoryViewTest, ChangeMessagesAppendRebuildOrIgnore) {
  for (const char* task : {"one", "two", "three"}) Append(JournalRun(task));
  CHistoryView view;
  view.LoadHistory();
  ASSERT_EQ(Column(view, 0), (std::vector<std::string>{"one", "two", "three"}));
  int changes = 0;
  view.SetChangeObserver([&] { ++changes; });

  Append(JournalRun("four"));
  EXPECT_EQ(Send(view, UM_HISTORY_CHANGED, GetHistoryFilePath()), 1);
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(changes, 1);

  // Another file's path, or no change: nothing.
  Append(JournalRun("five"));
  // The new record is already in the journal, but the message names another file, so the list must
  // stay at four rows.
  Send(view, UM_HISTORY_CHANGED, "C:\\Scripts\\five.hgj");
  EXPECT_EQ(view.RowCount(), 4);
  Send(view, UM_HISTORY_CHANGED, GetHistoryFilePath());
  Send(view, UM_HISTORY_CHANGED, GetHistoryFilePath());
  EXPECT_EQ(view.RowCount(), 5);

  // Cleared by another process and written again: fewer records, the list is rebuilt.
  DeleteHistoryFile();
  Append(JournalRun("after"));
  Send(view, UM_HISTORY_CHANGED, GetHistoryFilePath());
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"after"}));

  // The journal named as a changed script: read again from the start.
  Append(JournalRun("again"));
  std::string upper = GetHistoryFilePath();
  // The path in capitals must still be taken for the journal. The cast to unsigned char is needed
  // because toupper is undefined for negative char values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Send(view, UM_TASK_SCRIPT_CHANGED, upper), 1);
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"after", "again"}));
}

TEST_F(HistoryViewTest, AListNeverShownLeavesTheJournalUnreadUntilItIsShown) {
  for (const char* task : {"one", "two"}) Append(JournalRun(task));
  CHistoryView view;
  int changes = 0;
  view.SetChangeObserver([&] { ++changes; });
  // A result of 1 does not mean that rows changed: before the first load both messages give 1 and
  // leave the list empty and the observer uncalled.
  EXPECT_EQ(Send(view, UM_HISTORY_CHANGED, GetHistoryFilePath()), 1);
  EXPECT_EQ(Send(view, UM_TASK_SCRIPT_CHANGED, GetHistoryFilePath()), 1);
  EXPECT_EQ(view.RowCount(), 0);
  EXPECT_EQ(changes, 0);

  Append(JournalRun("three"));
  view.LoadHistory();
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"one", "two", "three"}));
  Append(JournalRun("four"));
  Send(view, UM_HISTORY_CHANGED, GetHistoryFilePath());
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"one", "two", "three", "four"}));
}

TEST_F(HistoryViewTest, AJournalCutShortGivesItsWholeRecordsOnly) {
  for (const char* task : {"one", "two"}) Append(JournalRun(task));
  const std::string journal = platform::ToPosixPath(GetHistoryFilePath());
  // Keeps the 4 bytes ahead of the first record, that whole record and half of the second.
  std::filesystem::resize_file(journal, 4 + kHistoryRecordSize + kHistoryRecordSize / 2);
  CHistoryView view;
  view.LoadHistory();
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"one"}));
  // The torn record is dropped by the next append, which the view then shows.
  Append(JournalRun("three"));
  // The view held one row and the journal now has two whole records, so the view takes this as an
  // append: the new record took the torn one's place.
  view.OnHistoryChanged(GetHistoryFilePath());
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"one", "three"}));
}

TEST_F(HistoryViewTest, ClearAllRefreshAndTheMenu) {
  CHistoryView view;
  int menus = 0;
  view.SetMenuTracker([&](platform::POINT) { ++menus; });
  view.LoadHistory();
  view.OnRightClick({10, 10});
  EXPECT_EQ(menus, 0);  // no rows, no menu
  EXPECT_FALSE(view.IsCommandEnabled(ID_FILE_PRINT_DIRECT));

  Append(JournalRun("one"));
  // No history message was sent for this record; the refresh command alone brings it in, and with
  // a row there printing and the menu become available.
  platform::SendMessage(view.GetSafeHwnd(), platform::WM_COMMAND, ID_VIEW_REFRESH, 0);
  EXPECT_EQ(view.RowCount(), 1);
  EXPECT_TRUE(view.IsCommandEnabled(ID_FILE_PRINT_DIRECT));
  view.OnRightClick({10, 10});
  EXPECT_EQ(menus, 1);

  // Clearing deletes the journal file as well as the rows, and a missing file counts as no
  // records.
  platform::SendMessage(view.GetSafeHwnd(), platform::WM_COMMAND, ID_CLEAR_HISTORY, 0);
  EXPECT_EQ(view.RowCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(platform::ToPosixPath(GetHistoryFilePath())));
  EXPECT_EQ(CountHistoryRecords(), 0);
}

TEST_F(HistoryViewTest, HeadingClicksSortTextsTimesAndSizesAndMarkTheColumn) {
  // All three runs use format 2, so the size column goes by the original size. Cut to 32 bits, big
  // would be 1 GB and fall behind middle's 2 GB in the descending order.
  HistoryRecord big = JournalRun("big");
  big.archiveFormat = 2;
  big.totalUncompressedSize = 5ull << 30;  // 5 GB: its low 32 bits are 1 GB
  big.startTime = LocalFileTime(2025, 12, 31, 23, 0);
  HistoryRecord small = JournalRun("Small");
  small.archiveFormat = 2;
  small.totalUncompressedSize = 600;
  small.startTime = LocalFileTime(2026, 1, 1, 1, 0);
  HistoryRecord middle = JournalRun("middle");
  middle.archiveFormat = 2;
  middle.totalUncompressedSize = 2ull << 30;
  middle.startTime = LocalFileTime(2026, 1, 1, 0, 30);
  for (const HistoryRecord& record : {big, small, middle}) Append(record);
  CHistoryView view;
  view.LoadHistory();
  EXPECT_EQ(view.MarkedColumn(), -1);

  // A click turns the column's direction: descending first, ascending at the second click.
  view.OnColumnClick(5);
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"big", "middle", "Small"}));
  EXPECT_EQ(view.MarkedColumn(), 5);
  EXPECT_EQ(view.SortDirection(5), -1);
  view.OnColumnClick(5);
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"Small", "middle", "big"}));

  // Across the year's end the texts order otherwise than the times.
  view.OnColumnClick(2);
  view.OnColumnClick(2);
  // As texts the December start would come after the January ones, because a slash sorts before
  // the digit 2, and big would be last. By time it is the oldest; middle, at half past midnight,
  // precedes Small at one o'clock.
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"big", "middle", "Small"}));
  EXPECT_EQ(view.MarkedColumn(), 2);

  // Text columns in byte order: capitals first.
  view.OnColumnClick(0);
  view.OnColumnClick(0);
  EXPECT_EQ(Column(view, 0), (std::vector<std::string>{"Small", "big", "middle"}));
  // The rows moved whole.
  for (int row = 0; row < view.RowCount(); ++row) EXPECT_EQ(view.Row(row).data.taskName, view.ItemText(row, 0));
}

TEST_F(HistoryViewTest, ColumnWidthsAndOrderSurviveTheViewWhichWritesThemOnlyWhenChanged) {
  { CHistoryView untouched; }
  // The default of -1 comes back, so a view that nobody changed has left no value behind.
  EXPECT_EQ(GetUserMachineInt("history", "tab 0", -1), -1);
  {
    CHistoryView view;
    EXPECT_EQ(view.ColumnWidths()[6], 800);
    view.SetColumnWidth(1, 240);
    // Refused because 0 appears twice and 1 is missing: an order must name each of the eight
    // columns once.
    EXPECT_FALSE(view.SetColumnOrder({0, 0, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(view.SetColumnOrder({7, 6, 5, 4, 3, 2, 1, 0}));
    view.OnColumnClick(3);
  }
  // Made after the first view has gone, so the width and order can come from the stored state
  // alone.
  CHistoryView again;
  EXPECT_EQ(again.ColumnWidths()[1], 240);
  EXPECT_EQ(again.ColumnOrder(), (std::array<int, kHistoryColumnCount>{7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST_F(HistoryViewTest, PrintsHeadingsAndEveryRowInColumnSetsStartingWithTask) {
  if (!printing_test::HavePoppler()) GTEST_SKIP() << "poppler-utils is missing";
  for (const char* task : {"alpha", "bravo", "charlie"}) Append(JournalRun(task));
  CHistoryView view;
  view.LoadHistory();
  // The answer is queued first because the print command asks for it while SendMessage runs; no
  // pending answers afterwards means the dialog was asked.
  prompter_->AnswerPrintDialog({});
  platform::SendMessage(view.GetSafeHwnd(), platform::WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  ASSERT_TRUE(std::filesystem::exists(SpooledPdf()));
  const std::vector<std::string> pages = printing_test::PdfPageTexts(SpooledPdf());
  std::string all;
  for (const std::string& page : pages) all += page;
  for (const char* text : {"Type", "Size", "Status", "Format", "alpha", "bravo", "charlie", "Finished"})
    EXPECT_NE(all.find(text), std::string::npos) << text;
  // The status column's 800 pixels make the list wider than a page: each set repeats "Task".
  ASSERT_GE(pages.size(), 2u);
  // The task column leads every set, so its heading must come before the first task's name on each
  // page.
  for (const std::string& page : pages) {
    const std::size_t task = page.find("Task");
    ASSERT_NE(task, std::string::npos) << page;
    EXPECT_LT(task, page.find("alpha")) << page;
  }
}

}  // namespace
}  // namespace harrowg9
