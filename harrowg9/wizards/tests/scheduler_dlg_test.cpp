// The "Scheduler" dialog without a display: its rows for the tasks of the tree, which buttons a
// selection enables, what Add, Remove and Remove All do, and the column widths it keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/tasks/task_schedule.h"
#include "harrowg9/views/history_texts.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "harrowg9/wizards/scheduler_dlg.h"
#include "platform/base/times.h"
#include "platform/kernel/window_handles.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

// Runs the dialog on a real task tree whose scripts are written to the test's folder, and checks
// its rows, button flags and widths as plain fields. Task writes a script and its schedule; the
// tree must load all tasks before a CScheduler is built on it, and OnInitDialog then fills the
// rows. Since the dialog reads schedules from the scripts, the tests look both at the rows and at
// what ReadTaskSchedule finds afterwards. The schedule remover and the profile are set outside the
// dialog, so SetUp and TearDown manage them around each test.
class SchedulerDialog : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    // The profile has to be named before a dialog opens, because the column widths are kept in it.
    platform::SetRegistryKey("Brindlecot");
    platform::SetProfileName("Harrowgleam\\9.00");
    frame_ = platform::CreateMessageTarget(
        [](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) { return platform::LRESULT{0}; });
    tree_ = std::make_unique<CharrowgleamTreeView>(frame_);
  }
  // The remover goes first, as a test's lambda may refer to locals that no longer exist. The tree
  // is released before the frame it was built on, and the base class cleans up last.
  void TearDown() override {
    SetTaskScheduleRemover({});
    tree_.reset();
    platform::DestroyMessageTarget(frame_);
    test::TaskTreeTest::TearDown();
  }

  // A task whose script holds a schedule of that kind (kind < 0: none).
  void Task(const std::string& name, int kind, int userSession = 1) {
    WriteScript(name);
    std::filesystem::create_directories(posixFolder_ + "/Sets/" + name);
    if (kind < 0) return;
    std::optional<ScheduleRecord> schedule = ReadTaskSchedule(MakeTaskScriptPath(name));
    ASSERT_TRUE(schedule);
    schedule->scheduleOn = 1;
    schedule->kind = kind;
    schedule->runInUserSession = userSession;
    ASSERT_EQ(WriteTaskSchedule(MakeTaskScriptPath(name), *schedule), 1);
  }
  // Looks a row up by name, so the tests don't depend on the order of the list; -1 means the task
  // is not listed.
  int Row(const CScheduler& dialog, const std::string& name) const {
    for (std::size_t row = 0; row < dialog.m_rows.size(); ++row)
      if (dialog.m_rows[row].name == name) return static_cast<int>(row);
    return -1;
  }

  platform::HWND frame_ = 0;
  std::unique_ptr<CharrowgleamTreeView> tree_;
};

TEST_F(SchedulerDialog, RowsShowEachReadableTasksScheduleAndSelectionsEnableTheirButtons) {
  Task("Daily", 1);
  Task("Boot", 4, 0);
  Task("Plain", -1);
  hgtest::WriteFile(posixFolder_ + "/Scripts/Broken.hgs", "not a task script");
  std::filesystem::create_directories(posixFolder_ + "/Sets/Broken");
  tree_->LoadAllTasks();
  // The tree does hold the broken task, so its absence from the three rows below is the dialog's
  // choice.
  ASSERT_EQ(tree_->GetTaskNames().size(), 4u);

  CScheduler dialog(*tree_, {});
  dialog.OnInitDialog();
  ASSERT_EQ(dialog.m_rows.size(), 3u);
  EXPECT_EQ(Row(dialog, "Broken"), -1) << "an unreadable script is not listed";
  const struct {
    const char* name;
    int scheduled;
    std::array<const char*, 3> texts;  // Scheduled, System Session, Type
  } expected[] = {
      {"Daily", 1, {"Yes", "", "Run Daily"}},
      {"Boot", 1, {"Yes", "Yes", ""}},
      {"Plain", 0, {"", "", ""}},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    const int row = Row(dialog, e.name);
    ASSERT_GE(row, 0);
    const SchedulerRow& shown = dialog.m_rows[static_cast<std::size_t>(row)];
    EXPECT_EQ(shown.texts[0], e.name);
    EXPECT_EQ(shown.scheduled, e.scheduled);
    // The row's first text is the task name, so the expected texts start one column further on:
    // texts[0] here is compared with texts[1] there.
    for (std::size_t column = 0; column < 3; ++column) EXPECT_EQ(shown.texts[column + 1], e.texts[column]) << column;
    EXPECT_EQ(shown.texts[5], "") << "never run by the scheduler";
  }
  EXPECT_TRUE(dialog.m_bRemoveAllEnabled);

  dialog.OnItemChanged(Row(dialog, "Plain"));
  EXPECT_TRUE(dialog.m_bAddEnabled);
  EXPECT_FALSE(dialog.m_bChangeEnabled);
  EXPECT_FALSE(dialog.m_bRemoveEnabled);
  dialog.OnItemChanged(Row(dialog, "Daily"));
  EXPECT_FALSE(dialog.m_bAddEnabled);
  EXPECT_TRUE(dialog.m_bChangeEnabled);
  EXPECT_TRUE(dialog.m_bRemoveEnabled);

  // Add or Change opens the schedule wizard on the selected task's script, then lists again.
  std::vector<std::string> opened;
  // The callback stands in for the wizard and records the script path it is given.
  CScheduler adding(*tree_, [&](const std::string& script) { opened.push_back(script); });
  adding.OnInitDialog();
  // Called before any row is selected, which must not open the wizard.
  adding.OnAddOrChange();
  EXPECT_TRUE(opened.empty()) << "nothing selected";
  adding.OnItemChanged(Row(adding, "Plain"));
  adding.OnAddOrChange();
  EXPECT_EQ(opened, std::vector<std::string>{MakeTaskScriptPath("Plain")});
  EXPECT_EQ(adding.m_rows.size(), 3u);
}

TEST_F(SchedulerDialog, RemoveAndRemoveAllClearSchedulesUntilNoneIsLeftToRemove) {
  Task("Daily", 1);
  Task("Weekly", 2);
  Task("Plain", -1);
  tree_->LoadAllTasks();
  std::vector<std::string> asked;
  // Takes the place of the real removal and reports success, so no scheduler is needed; the
  // schedule in the script is then expected to be off.
  SetTaskScheduleRemover([&](const std::string& key, bool) {
    asked.push_back(key);
    return true;
  });

  CScheduler dialog(*tree_, {});
  dialog.OnInitDialog();
  dialog.OnItemChanged(Row(dialog, "Daily"));
  dialog.OnRemove();
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(ReadTaskSchedule(MakeTaskScriptPath("Daily"))->scheduleOn, 0);
  EXPECT_EQ(dialog.m_rows[static_cast<std::size_t>(Row(dialog, "Daily"))].scheduled, 0);
  EXPECT_TRUE(dialog.m_bRemoveAllEnabled) << "Weekly is still scheduled";

  // Only Weekly is still scheduled at this point, so this also covers a list in which some rows
  // have nothing to remove.
  dialog.OnRemoveAll();
  EXPECT_EQ(ReadTaskSchedule(MakeTaskScriptPath("Weekly"))->scheduleOn, 0);
  for (const SchedulerRow& row : dialog.m_rows) EXPECT_EQ(row.scheduled, 0) << row.name;
  EXPECT_FALSE(dialog.m_bRemoveEnabled);
  EXPECT_FALSE(dialog.m_bRemoveAllEnabled);

  // Refresh lists again and enables the selection's buttons whatever is selected.
  dialog.OnRefresh();
  EXPECT_TRUE(dialog.m_bRemoveEnabled && dialog.m_bChangeEnabled && dialog.m_bAddEnabled);
}

// The next run as the scheduler will start it, from the task script's schedule; 23 November
// 2035 is a Friday.
TEST_F(SchedulerDialog, TheNextRunIsWhenTheSchedulerWillStartTheTask) {
  // A start date in the future fixes the expected days as long as the clock stands before it; the
  // date in the next line is already past.
  constexpr std::uint16_t kFriday = 23 | 11 << 5 | (2035 - 1980) << 9;
  constexpr std::uint16_t kLongAgo = 1 | 1 << 5 | (2021 - 1980) << 9;
  constexpr std::uint16_t kHalfPastNine = 30 << 5 | 9 << 11;
  const struct {
    const char* name;
    int kind;
    std::uint16_t startDate;
    // Two little-endian words. For Mondays they are 1, every week, and 2, where bit 1 is Monday,
    // so a start on Friday the 23rd first runs on the 26th.
    std::array<std::uint8_t, 8> pattern;  // the first two values
    bool ended;
    std::optional<std::array<int, 3>> next;  // year, month, day at 09:30
  } cases[] = {
      {"Daily", 1, kFriday, {1}, false, std::array{2035, 11, 23}},
      {"Mondays", 2, kFriday, {1, 0, 0, 0, 1 << 1}, false, std::array{2035, 11, 26}},
      {"Once", 0, kFriday, {}, false, std::array{2035, 11, 23}},
      {"Gone", 0, kLongAgo, {}, false, std::nullopt},
      {"Ended", 1, kLongAgo, {1}, true, std::nullopt},
      {"Boot", 4, kFriday, {}, false, std::nullopt},
  };
  for (const auto& c : cases) {
    Task(c.name, c.kind);
    std::optional<ScheduleRecord> schedule = ReadTaskSchedule(MakeTaskScriptPath(c.name));
    schedule->startDate = c.startDate;
    schedule->startTime = kHalfPastNine;
    // Only the first eight bytes are replaced; the rest of the block stays as read from the
    // script.
    std::copy(c.pattern.begin(), c.pattern.end(), schedule->pattern.begin());
    schedule->endDateFlag = c.ended ? 1 : 0;
    // Each case gets this past date, but only Ended sets the flag. Daily still expects a run,
    // which shows that the date is ignored while the flag is 0.
    schedule->endDate = kLongAgo;
    ASSERT_EQ(WriteTaskSchedule(MakeTaskScriptPath(c.name), *schedule), 1);
  }
  tree_->LoadAllTasks();
  CScheduler dialog(*tree_, {});
  dialog.OnInitDialog();
  for (const auto& c : cases) {
    const int row = Row(dialog, c.name);
    ASSERT_GE(row, 0) << c.name;
    // Stays empty for a case without a next run, as the column shows no text then.
    std::string expected;
    if (c.next) {
      platform::SYSTEMTIME time{};
      time.wYear = static_cast<platform::WORD>((*c.next)[0]);
      time.wMonth = static_cast<platform::WORD>((*c.next)[1]);
      time.wDay = static_cast<platform::WORD>((*c.next)[2]);
      time.wHour = 9;
      time.wMinute = 30;
      platform::FILETIME local{};
      // This conversion applies no time zone, so 09:30 stays 09:30 local time in the expected
      // text.
      platform::SystemTimeToFileTime(&time, &local);
      expected = HistoryTimeText(local);
    }
    EXPECT_EQ(dialog.m_rows[static_cast<std::size_t>(row)].texts[4], expected) << c.name;
  }
}

TEST_F(SchedulerDialog, ColumnWidthsAreKeptForTheNextTime) {
  tree_->LoadAllTasks();
  // Kept before the next run had a column: the last run's width stays with its column.
  platform::WriteProfileInt("Scheduler", "tab4", 111);
  CScheduler first(*tree_, {});
  first.OnInitDialog();
  std::array<int, CScheduler::kColumns> expected = kSchedulerDefaultWidths;
  // The width stored under tab4 has to arrive at index 5, while the other columns keep their
  // defaults.
  expected[5] = 111;
  EXPECT_EQ(first.m_widths, expected);
  EXPECT_FALSE(first.m_bRemoveEnabled) << "no task is scheduled";
  EXPECT_FALSE(first.m_bRemoveAllEnabled);
  // Seven different values, so that two swapped columns would be noticed.
  first.m_widths = {150, 70, 80, 90, 130, 140, 60};
  // The widths are stored when the window is destroyed, so this must come before the second dialog
  // opens.
  first.DestroyWindow();

  CScheduler second(*tree_, {});
  second.OnInitDialog();
  // Index 5 is now 140: the newly kept width wins over the 111 written at the start.
  EXPECT_EQ(second.m_widths, (std::array<int, 7>{150, 70, 80, 90, 130, 140, 60}));
}

}  // namespace
}  // namespace harrowg9
