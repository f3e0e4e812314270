// The backup summary page over a tree list control: session row texts, filling from the task
// tree and the job files, a task a run holds, the change messages, the context menus and the
// kept column widths.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "controls/tree_list.h"
#include "controls/tree_list_draw_measurer.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/tasks/run_lock.h"
#include "harrowg9/views/summary_view.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/views/tests/local_times.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "platform/base/locale.h"
#include "platform/base/times.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/registry/app_profile.h"
#include "records/task_record.h"

namespace harrowg9 {
namespace {

// The high half is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
// undefined. The shift binds tighter than the "|", so the low half fills the lower 32 bits.
std::uint64_t Time(int year, int month, int day, int hour, int minute) {
  const platform::FILETIME file = test::LocalFileTime(year, month, day, hour, minute);
  return static_cast<std::uint64_t>(file.dwHighDateTime) << 32 | file.dwLowDateTime;
}

// The start time is fixed, so under the US locale a row made here reads "3/7/2026 2:05 PM" in
// column 0. First and last volume are both 1, which a disc task shows as one label and not as a
// range.
JobRunEntry Session(const std::string& catalog, std::uint32_t status, std::uint32_t files) {
  JobRunEntry entry;
  SetRecordText(entry.catalogName, catalog);
  entry.startTime = Time(2026, 3, 7, 14, 5);
  entry.status = status;
  entry.fileCount = files;
  entry.firstVolume = entry.lastVolume = 1;
  return entry;
}

TEST(SessionRowTexts, ColumnsOfASession) {
  // The expected date text depends on the user locale, so it is pinned here and put back at the
  // end. The checks in between are EXPECTs, which let a failing case run on to that reset.
  platform::SetUserLocaleProfile(platform::LocaleProfile::EnglishUnitedStates());
  // A case edits a session of status 1 with five files and compares a single column. The leading
  // spaces in columns 1 and 2 belong to the expected text.
  struct Case {
    const char* what;
    std::function<void(JobRunEntry&)> change;
    bool disc;
    int column;
    std::string text;
  };
  const Case cases[] = {
      {"date", [](JobRunEntry&) {}, false, 0, "3/7/2026 2:05 PM"},
      {"full", [](JobRunEntry&) {}, false, 1, " Full"},
      {"update", [](JobRunEntry& e) { e.addOn = 1; }, false, 1, " Update"},
      {"verify failed counts files",
       [](JobRunEntry& e) {
         // Status 4 keeps its file count, while status 2 below shows 0 for the same 1200 files. A
         // status without a text, such as 9, gives " /0" although the session starts with five
         // files.
         e.status = 4;
         e.fileCount = 1200;
       },
       false, 2, " Finished (verify failed)/1200"},
      {"cancelled counts none",
       [](JobRunEntry& e) {
         e.status = 2;
         e.fileCount = 1200;
       },
       false, 2, " (Canceled)/0"},
      {"unknown status", [](JobRunEntry& e) { e.status = 9; }, false, 2, " /0"},
      {"catalog", [](JobRunEntry&) {}, false, 3, "cat"},
      {"discs",
       [](JobRunEntry& e) {
         // Differing volume numbers give a range, each end made of the label and the number padded
         // to three digits: 1 and 3 with "HGM" become "HGM 001 - HGM 003".
         e.firstVolume = 1;
         e.lastVolume = 3;
       },
       true, 4, "HGM 001 - HGM 003"},
      {"one disc", [](JobRunEntry&) {}, true, 4, "HGM 001"},
      {"no disc task", [](JobRunEntry&) {}, false, 4, ""},
      {"scheduled user",
       [](JobRunEntry& e) {
         // Both flags are needed for "User Session". With scheduleOn alone the text is "System
         // Session", and with runInUserSession alone it is empty.
         e.scheduleOn = 1;
         e.runInUserSession = 1;
       },
       false, 5, "User Session"},
      {"scheduled system", [](JobRunEntry& e) { e.scheduleOn = 1; }, false, 5, "System Session"},
      {"not scheduled", [](JobRunEntry& e) { e.runInUserSession = 1; }, false, 5, ""},
  };
  for (const Case& c : cases) {
    // A fresh session for each case keeps one case's change out of the next.
    JobRunEntry entry = Session("cat", 1, 5);
    c.change(entry);
    EXPECT_EQ(SessionRowTexts(entry, c.disc, "HGM")[static_cast<std::size_t>(c.column)], c.text) << c.what;
  }
  // A catalog name that fills its field without an end is read within the field.
  JobRunEntry full = Session("", 1, 1);
  // No terminating zero is left in the field, so the text has to stop at the field's size.
  full.catalogName.fill('x');
  EXPECT_EQ(SessionRowTexts(full, false, "HGM")[3], std::string(full.catalogName.size(), 'x'));
  platform::ResetUserLocaleProfile();
}

// The control's notifications reach the view as from its parent window.
class ViewParent : public TreeListParent {
 public:
  // The view's answer goes back to the control as the result of the notification. Without a view
  // the answer is 0.
  platform::LRESULT OnNotify(platform::WPARAM, platform::NMHDR* record) override {
    return view != nullptr ? view->OnNotify(record) : 0;
  }
  CSummaryView* view = nullptr;
};

class SummaryViewTest : public test::TaskTreeTest {
 protected:
  // The base fixture is set up first and torn down last, so the view lives entirely within it.
  void SetUp() override {
    TaskTreeTest::SetUp();
    platform::SetUserLocaleProfile(platform::LocaleProfile::EnglishUnitedStates());
  }
  void TearDown() override {
    // The view closes while the locale and the task folders are still in place. A test that has
    // already destroyed its view can pass through here again.
    DestroyView();
    platform::ResetUserLocaleProfile();
    TaskTreeTest::TearDown();
  }

  // The order matters: the view supplies the control's style, so it is made first, and the parent
  // must know the view before the control can send a notification. The view is then attached to
  // the window and initialised, which still leaves the list without rows.
  void MakeView() {
    view_ = std::make_unique<CSummaryView>(&tree_);
    window_ = platform::CreateMessageTarget([this](platform::HWND, platform::UINT message, platform::WPARAM wParam,
                                                   platform::LPARAM lParam) {
      // The window exists before the control does, and outlives it in DestroyView. Messages in
      // those gaps are answered with 0.
      return control_ ? control_->TreeListWndProc(message, wParam, lParam) : 0;
    });
    parent_.view = view_.get();
    control_ = std::make_unique<TreeList>(window_, 1, view_->ControlStyle(), parent_, measurer_);
    control_->Resize(900, 400);
    view_->GetTreeListCtrl().Attach(window_);
    view_->OnInitialUpdate();
  }
  void DestroyView() {
    // The control goes first, while its window and the view that receives its notifications still
    // exist. The handle is set to 0, so a second call does nothing. The view goes last, and the
    // width test reads the profile after that.
    control_.reset();
    if (window_ != 0) platform::DestroyMessageTarget(window_);
    window_ = 0;
    view_.reset();
  }

  // A task: its script (a disc task when asked), its tree item and its job file's sessions.
  void AddTask(const std::string& name, const std::vector<JobRunEntry>& sessions, bool disc = false) {
    // The script and the tree item are made for any task, the job file only when there are
    // sessions. "Empty" in the first test is thus a task without a run on record. An ASSERT that
    // fails here leaves this helper, not the test that called it.
    CTaskJob job;
    job.Reset();
    job.CreatePages();
    job.m_strSources = "\"C:\\Data\"";
    job.m_bDiscTarget = disc ? 1 : 0;
    ASSERT_EQ(WriteTaskScript(MakeTaskScriptPath(name), job, "D:\\Backups\\" + name + ".zip"), 1);
    tree_.AddTaskItem(name, 0);
    if (sessions.empty()) return;
    CTaskJob run;
    run.Reset();
    run.m_strJobFilePath = MakeJobFilePath(name);
    run.m_runEntries = sessions;
    ASSERT_EQ(UpdateTaskScriptAfterRun(run, 1), 1);
  }

  platform::LRESULT Send(platform::UINT message, const std::string& path) {
    // The message carries the address of the caller's string. That is enough because SendMessage
    // returns only after the message is handled.
    return platform::SendMessage(view_->GetSafeHwnd(), message, reinterpret_cast<platform::WPARAM>(&path), 0);
  }

  std::vector<std::string> TaskRows() const {
    std::vector<std::string> names;
    const CTreeListCtrl& control = view_->GetTreeListCtrl();
    for (platform::HTREEITEM row = control.GetRootItem(); row != 0; row = control.GetNextSiblingItem(row))
      names.push_back(control.GetItemText(row, 0));
    return names;
  }
  std::vector<platform::HTREEITEM> Sessions(platform::HTREEITEM task) const {
    std::vector<platform::HTREEITEM> rows;
    const CTreeListCtrl& control = view_->GetTreeListCtrl();
    for (platform::HTREEITEM row = control.GetChildItem(task); row != 0; row = control.GetNextSiblingItem(row))
      rows.push_back(row);
    return rows;
  }
  std::string Cell(platform::HTREEITEM row, int column) const {
    const char* text = view_->GetTreeListCtrl().GetItemText(row, column);
    return text != nullptr ? text : "<none>";
  }
  // A client point on the row's label, and on no row.
  platform::POINT PointOn(platform::HTREEITEM row) const {
    // The control is asked about a grid of points, 2 apart down and 4 apart across, until one hits
    // the label of this row. The label flag is required because a hit beside the label can name
    // the same row. If nothing matches, the test is marked failed and goes on with a default
    // point.
    for (int y = 0; y < 400; y += 2)
      for (int x = 0; x < 300; x += 4) {
        platform::TVHITTESTINFO hit;
        hit.pt = {x, y};
        view_->GetTreeListCtrl().SendMessage(platform::TVM_HITTEST, 0, reinterpret_cast<platform::LPARAM>(&hit));
        if (hit.hItem == row && (hit.flags & platform::TVHT_ONITEMLABEL) != 0) return hit.pt;
      }
    ADD_FAILURE() << "no point on the row";
    return {};
  }
  platform::LRESULT RightClickAt(platform::POINT client) {
    // NM_RCLICK brings no position in its NMHDR, so the view takes it from this source. The screen
    // point is shifted by 100 both ways, so that mixing it up with the client point would land
    // elsewhere.
    view_->SetCursorSource([client](platform::POINT& atClient, platform::POINT& atScreen) {
      atClient = client;
      atScreen = {client.x + 100, client.y + 100};
    });
    platform::NMHDR record;
    record.code = platform::NM_RCLICK;
    return view_->OnNotify(&record);
  }

  // The tree, the measurer and the parent are declared before the control and the view that are
  // built on them. Members are destroyed in reverse order, so they outlive both.
  CharrowgleamTreeView tree_{0};
  TreeListDrawMeasurer measurer_;
  ViewParent parent_;
  platform::HWND window_ = 0;
  std::unique_ptr<TreeList> control_;
  std::unique_ptr<CSummaryView> view_;
};

TEST_F(SummaryViewTest, FillsOneRowPerTaskWithItsSessionsInFileOrder) {
  JobRunEntry second = Session("Docs 2", 4, 1200);
  second.addOn = 1;
  AddTask("Docs", {Session("Docs 1", 1, 10), second});
  AddTask("Empty", {});
  AddTask("Disc", {Session("Disc 1", 1, 3)}, true);
  MakeView();
  EXPECT_TRUE(TaskRows().empty());  // nothing until the page is shown
  // This message is what fills the page here; the other tests call FillSummary directly.
  EXPECT_EQ(platform::SendMessage(view_->GetSafeHwnd(), WM_PREVIEW_RELAYOUT, 0, 0), 1);
  ASSERT_EQ(TaskRows(), tree_.GetTaskNames());

  // The name is given in another case than the task was added with, so the lookup must ignore
  // case.
  const platform::HTREEITEM docs = view_->FindTaskRow("DOCS");
  const std::vector<platform::HTREEITEM> sessions = Sessions(docs);
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(Cell(sessions[0], 0), "3/7/2026 2:05 PM");
  EXPECT_EQ(Cell(sessions[0], 2), " Finished/10");
  EXPECT_EQ(Cell(sessions[1], 1), " Update");
  EXPECT_EQ(Cell(sessions[1], 2), " Finished (verify failed)/1200");
  EXPECT_EQ(Cell(sessions[1], 3), "Docs 2");
  ASSERT_NE(view_->SessionData(sessions[1]), nullptr);
  // The row carries the whole session entry, and the count can be read as a number and not only as
  // text.
  EXPECT_EQ(view_->SessionData(sessions[1])->entry.fileCount, 1200u);
  EXPECT_TRUE(Sessions(view_->FindTaskRow("Empty")).empty());
  EXPECT_EQ(Cell(Sessions(view_->FindTaskRow("Disc")).at(0), 4), "HGM 001");

  // Shown again: nothing is added twice.
  platform::SendMessage(view_->GetSafeHwnd(), WM_PREVIEW_RELAYOUT, 0, 0);
  EXPECT_EQ(TaskRows().size(), tree_.GetTaskNames().size());
}

TEST_F(SummaryViewTest, ATaskARunHoldsShowsBusyAndKeepsItsSessions) {
  AddTask("Held", {Session("Held 1", 1, 10)});
  MakeView();
  view_->FillSummary();
  const platform::HTREEITEM row = view_->FindTaskRow("Held");
  ASSERT_EQ(Sessions(row).size(), 1u);

  std::mutex mutex;
  std::condition_variable changed;
  bool held = false, done = false;
  // The lock is taken and released on one second thread, while this thread plays the view that
  // finds the task held. The two flags, guarded by the mutex, pass the turn back and forth, and
  // the wait predicates keep a notification sent before the wait from being lost.
  std::thread holder([&] {
    ASSERT_EQ(LockTask("Held", 1, 0), 1);
    std::unique_lock<std::mutex> lock(mutex);
    held = true;
    changed.notify_all();
    changed.wait(lock, [&] { return done; });
    UnlockTask("Held", 1);
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return held; });
  }
  // A held task still counts as updated. Its row says "Busy" and the session read earlier stays
  // under it.
  EXPECT_EQ(view_->UpdateTaskRow("Held", false), 1);
  EXPECT_EQ(Cell(row, 2), "Busy");
  EXPECT_EQ(Sessions(row).size(), 1u);
  {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  changed.notify_all();
  // After the join the holder has surely passed UnlockTask, so the next update cannot meet the
  // lock.
  holder.join();

  // Released: the row shows its sessions again and no longer says "Busy".
  EXPECT_EQ(view_->UpdateTaskRow("Held", false), 1);
  EXPECT_EQ(Cell(row, 2), "");
  EXPECT_EQ(Sessions(row).size(), 1u);
}

TEST_F(SummaryViewTest, ChangeMessagesUpdateOrDropOneTask) {
  AddTask("Docs", {Session("Docs 1", 1, 10)});
  AddTask("Mail", {Session("Mail 1", 1, 10)});
  MakeView();
  view_->FillSummary();
  const platform::HTREEITEM docs = view_->FindTaskRow("Docs");

  CTaskJob run;
  run.Reset();
  run.m_strJobFilePath = MakeJobFilePath("Docs");
  // The job file now has two sessions, but the row shows one until a message names that file. The
  // second session has status 2 and so reads " (Canceled)/0".
  run.m_runEntries = {Session("Docs 1", 1, 10), Session("Docs 2", 2, 0)};
  ASSERT_EQ(UpdateTaskScriptAfterRun(run, 1), 1);
  EXPECT_EQ(Send(UM_HISTORY_CHANGED, MakeTaskScriptPath("Docs")), 1);  // not a job file: nothing
  EXPECT_EQ(Sessions(docs).size(), 1u);
  EXPECT_EQ(Send(UM_HISTORY_CHANGED, MakeJobFilePath("Docs")), 1);
  ASSERT_EQ(Sessions(docs).size(), 2u);
  EXPECT_EQ(Cell(Sessions(docs)[1], 2), " (Canceled)/0");

  // This message drops the row although the task is still in the tree, which is why the refresh
  // below can bring "Docs" back.
  EXPECT_EQ(Send(UM_TASK_SCRIPT_CHANGED, MakeJobFilePath("Docs")), 1);
  EXPECT_EQ(TaskRows(), (std::vector<std::string>{"Mail"}));

  // Refresh after the task went from the tree: no row for it.
  tree_.DeleteTreeItem(tree_.FindTaskItem("Mail"));
  // The refresh builds the rows from the tree again: "Docs" returns because its tree item is still
  // there, and "Mail" goes because its item was deleted.
  platform::SendMessage(view_->GetSafeHwnd(), platform::WM_COMMAND, ID_VIEW_REFRESH, 0);
  EXPECT_EQ(TaskRows(), (std::vector<std::string>{"Docs"}));
}

TEST_F(SummaryViewTest, DeletedRowsFreeTheirSessionData) {
  AddTask("Docs", {Session("Docs 1", 1, 10)});
  MakeView();
  view_->FillSummary();
  const platform::HTREEITEM session = Sessions(view_->FindTaskRow("Docs")).at(0);
  ASSERT_NE(view_->SessionData(session), nullptr);
  view_->GetTreeListCtrl().DeleteAllItems();
  // The old handle is only looked up, and a row that is gone has no session data.
  EXPECT_EQ(view_->SessionData(session), nullptr);
}

TEST_F(SummaryViewTest, ContextMenusByWhereTheClickLands) {
  AddTask("Docs", {Session("Docs 1", 1, 10)});
  MakeView();
  view_->FillSummary();
  std::vector<int> menus;
  platform::UINT answer = 0;
  // The tracker returns the variable's value at the time of the click, so the test picks the menu
  // command by setting it beforehand. 0 stands for a menu closed without a choice.
  view_->SetMenuTracker([&](int menu, platform::POINT) {
    menus.push_back(menu);
    return answer;
  });
  std::vector<std::pair<std::string, int>> wizards;
  view_->SetTaskWizard([&](const std::string& script, int mode) { wizards.emplace_back(script, mode); });

  const platform::HTREEITEM task = view_->FindTaskRow("Docs");
  RightClickAt(PointOn(Sessions(task).at(0)));
  EXPECT_TRUE(menus.empty());  // a session row has no menu

  answer = ID_BACKUP_SELECTED_TASK;
  RightClickAt(PointOn(task));
  EXPECT_EQ(menus, (std::vector<int>{kSummaryTaskMenu}));
  EXPECT_EQ(wizards, (std::vector<std::pair<std::string, int>>{{MakeTaskScriptPath("Docs"), 2}}));

  // The menu key: the selected row's menu.
  view_->GetTreeListCtrl().SendMessage(platform::TVM_SELECTITEM, platform::TVGN_CARET, static_cast<platform::LPARAM>(task));
  answer = 0;
  // The point given is only a position for the menu. The row comes from the selection made above,
  // and with answer 0 no second wizard is wanted.
  view_->OnMenuKey({5, 5});
  EXPECT_EQ(menus.back(), kSummaryTaskMenu);
  EXPECT_EQ(menus.size(), 2u);

  answer = ID_VIEW_REFRESH;
  // The control is 400 high and holds two rows at most, so y = 390 lies below them and brings the
  // menu for the empty area.
  RightClickAt({5, 390});
  EXPECT_EQ(menus.back(), kSummaryEmptyMenu);
  EXPECT_EQ(TaskRows(), (std::vector<std::string>{"Docs"}));
}

TEST_F(SummaryViewTest, ColumnWidthsAreSavedAtCloseOnlyWhenChangedAndReadAgain) {
  MakeView();
  DestroyView();
  // The default 7 coming back shows that nothing was stored, as no width changed between opening
  // and closing.
  EXPECT_EQ(platform::GetProfileInt("task", "tab 0", 7), 7u);
  MakeView();
  EXPECT_EQ(view_->ColumnWidth(0), 300);
  // Column 2 counts from 0 and is kept under "tab 2". The new width is looked for in the profile
  // after the close, then in a newly made view.
  view_->GetTreeListCtrl().SendMessage(TLM_SETCOLUMNWIDTH, 2, 222);
  EXPECT_EQ(platform::SendMessage(view_->GetSafeHwnd(), UM_SAVE_VIEW_STATE, 0, 0), 1);
  DestroyView();
  EXPECT_EQ(platform::GetProfileInt("task", "tab 2", 0), 222u);
  MakeView();
  EXPECT_EQ(view_->ColumnWidth(2), 222);
}

}  // namespace
}  // namespace harrowg9
