// The "Scheduler" dialog on a display: the tasks listed with their schedules, a scheduled row
// chosen and removed, and a column width kept for the next time.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listctrl.h>

#include <filesystem>

#include "controls/gui/control_windows.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/tasks/task_schedule.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "harrowg9/wizards/gui/task_wizard_windows.h"
#include "harrowg9/wizards/scheduler_dlg.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/window_handles.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

// The fixture gives the dialog the two things its constructor takes from the program: a task tree,
// built on a window that only receives messages, and an owner window. The tasks themselves are
// script files which Task writes, so a test calls Task first, then LoadAllTasks, and only then
// builds CScheduler on the tree.
class SchedulerWindow : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    platform::SetRegistryKey("Brindlecot");
    platform::SetProfileName("Harrowgleam\\9.00");
    InstallControlWindows();
    InstallTaskWizardWindows();
    // Every message is answered with 0, so the tree gets a valid window handle without a real main
    // frame behind it.
    frame_ = platform::CreateMessageTarget(
        [](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) { return platform::LRESULT{0}; });
    tree_ = std::make_unique<CharrowgleamTreeView>(frame_);
    owner_ = new wxFrame(nullptr, wxID_ANY, "Owner");
    owner_->Show();
  }
  void TearDown() override {
    SetTaskScheduleRemover({});
    owner_->Destroy();
    tree_.reset();
    platform::DestroyMessageTarget(frame_);
    test::TaskTreeTest::TearDown();
  }

  // A negative kind leaves the script without a schedule. Otherwise the record is read first and
  // only three fields are changed, so the rest keep the values they were read with. A failed
  // ASSERT returns from this helper only; the calling test goes on.
  void Task(const std::string& name, int kind) {
    WriteScript(name);
    std::filesystem::create_directories(posixFolder_ + "/Sets/" + name);
    if (kind < 0) return;
    std::optional<ScheduleRecord> schedule = ReadTaskSchedule(MakeTaskScriptPath(name));
    ASSERT_TRUE(schedule);
    schedule->scheduleOn = 1;
    schedule->kind = kind;
    schedule->runInUserSession = 1;
    ASSERT_EQ(WriteTaskSchedule(MakeTaskScriptPath(name), *schedule), 1);
  }

  platform::HWND frame_ = 0;
  std::unique_ptr<CharrowgleamTreeView> tree_;
  wxFrame* owner_ = nullptr;
};

TEST_F(SchedulerWindow, AScheduledTaskIsListedRemovedAndTheWidthsAreKept) {
  Task("Docs", 1);
  Task("Plain", -1);
  tree_->LoadAllTasks();
  SetTaskScheduleRemover([](const std::string&, bool) { return true; });

  std::string read;
  // Each value starts as the opposite of what is expected below, so a script that stops early
  // cannot pass by leaving them untouched.
  bool removeAllAtStart = false, removeAfterChoosing = false, addAfterChoosing = true, removeAllAtEnd = true;
  std::string scheduledAfter = "?";
  // The script has to exist before DoModal, which returns only once the dialog is closed; the
  // steps run while it is open. An ASSERT in here ends the steps, not the test.
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Scheduler");
    auto* list = dynamic_cast<wxListCtrl*>(platform::FindDesignedControl(dialog, 1159));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2);
    const long docs = list->FindItem(-1, "Docs");
    ASSERT_GE(docs, 0);
    EXPECT_EQ(list->GetItemText(docs, 1), "Yes");
    EXPECT_EQ(list->GetItemText(docs, 3), "Run Daily");
    EXPECT_EQ(list->GetItemData(docs), 1);
    removeAllAtStart = platform::FindDesignedControl(dialog, 32777)->IsEnabled();
    wxImage shot;
    if (hgtest::CaptureScreen(dialog, shot)) read = hgtest::ReadText(shot);
    hgtest::SaveScreenshot(dialog, hgtest::Root() + "/scheduler.png");

    list->SetItemState(docs, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    // The button follows the selection once the list's event is handled, so events are run until
    // it is enabled.
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return platform::FindDesignedControl(dialog, 32774)->IsEnabled(); }));
    removeAfterChoosing = platform::FindDesignedControl(dialog, 32774)->IsEnabled();
    addAfterChoosing = platform::FindDesignedControl(dialog, 32775)->IsEnabled();
    ASSERT_TRUE(hgtest::PressControl(dialog, 32774));
    // The row is looked up again, as its index from before the removal need not hold. The task
    // stays listed and only its schedule text goes empty.
    scheduledAfter = list->GetItemText(list->FindItem(-1, "Docs"), 1).utf8_string();
    removeAllAtEnd = platform::FindDesignedControl(dialog, 32777)->IsEnabled();
    list->SetColumnWidth(0, 150);
    ASSERT_TRUE(hgtest::PressControl(dialog, platform::IDOK));
  });
  CScheduler dialog(*tree_, {}, platform::WindowHandleOf(owner_));
  EXPECT_EQ(dialog.DoModal(), platform::IDOK);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_TRUE(removeAllAtStart);
  EXPECT_TRUE(removeAfterChoosing);
  EXPECT_FALSE(addAfterChoosing);
  EXPECT_EQ(scheduledAfter, "");
  EXPECT_FALSE(removeAllAtEnd) << "no schedule is left";
  // Read from the script file, so the removal is shown to have reached the disk and not just the
  // list.
  EXPECT_EQ(ReadTaskSchedule(MakeTaskScriptPath("Docs"))->scheduleOn, 0);
  for (const char* shown : {"Task", "Docs", "Plain", "Run Daily", "Remove All"})
    EXPECT_NE(read.find(shown), std::string::npos) << shown << " in:\n" << read;
  // The 150 set on column 0 before OK comes back from the profile; the default of 0 would show a
  // width that was not stored.
  EXPECT_EQ(platform::GetProfileInt("Scheduler", "tab0", 0), 150u);
}

// Each header reads whole on the screen, the next run's among them, with the date it names.
TEST_F(SchedulerWindow, EveryHeaderIsWholeAndTheNextRunIsShown) {
  Task("Docs", 1);
  std::optional<ScheduleRecord> schedule = ReadTaskSchedule(MakeTaskScriptPath("Docs"));
  ASSERT_TRUE(schedule);
  // Packed as a DOS date: day in the low five bits, month from bit 5, years since 1980 from bit 9.
  // Here 23 + 352 + 28160 = 28535, which is 23 November 2035.
  schedule->startDate = 23 | 11 << 5 | (2035 - 1980) << 9;
  // Packed as a DOS time: minutes from bit 5, hours from bit 11. Here 960 + 18432 = 19392, which
  // is 09:30.
  schedule->startTime = 30 << 5 | 9 << 11;
  schedule->pattern[0] = 1;
  ASSERT_EQ(WriteTaskSchedule(MakeTaskScriptPath("Docs"), *schedule), 1);
  tree_->LoadAllTasks();

  std::string read;
  std::vector<std::string> clipped;
  int columnsWidth = 0;
  int listWidth = 0;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    auto* list = dynamic_cast<wxListCtrl*>(platform::FindDesignedControl(dialog, 1159));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetColumnCount(), CScheduler::kColumns);
    for (int column = 0; column < list->GetColumnCount(); ++column) {
      const wxString title = wxString::FromUTF8(CScheduler::ColumnTitle(column));
      // The width is compared with the bare text in the list's font, without any allowance for
      // margins in the header.
      if (list->GetColumnWidth(column) < list->GetTextExtent(title).x) clipped.push_back(title.utf8_string());
      columnsWidth += list->GetColumnWidth(column);
    }
    listWidth = list->GetClientSize().x;
    // The overlap with the display equals the dialog's own rectangle only when no edge lies
    // outside.
    EXPECT_TRUE(dialog.GetScreenRect().Intersect(wxRect(wxGetDisplaySize())) == dialog.GetScreenRect())
        << "the dialog stays on the screen";
    dialog.Update();
    wxImage shot;
    if (hgtest::CaptureScreen(dialog, shot)) read = hgtest::ReadText(shot);
    hgtest::SaveScreenshot(dialog, hgtest::Root() + "/scheduler-headers.png");
    ASSERT_TRUE(hgtest::PressControl(dialog, platform::IDOK));
  });
  CScheduler dialog(*tree_, {}, platform::WindowHandleOf(owner_));
  EXPECT_EQ(dialog.DoModal(), platform::IDOK);
  EXPECT_TRUE(script.Ran());
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(clipped.empty()) << clipped.front();
  EXPECT_LE(columnsWidth, listWidth) << "every column in view";
  for (const char* shown : {"Scheduled", "System Session", "Next Scheduled Backup", "Last Scheduled Backup", "2035"})
    EXPECT_NE(read.find(shown), std::string::npos) << shown << " in:\n" << read;
}

}  // namespace
}  // namespace harrowg9
