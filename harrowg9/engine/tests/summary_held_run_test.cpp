// The backup summary page while a real backup run holds its task: the run is held after it took
// the task (the test root's "hold-runs" file), and the page, asked on the window's own thread,
// shows the task as busy without waiting for the run and keeps the sessions it already shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/tree_list.h"
#include "controls/tree_list_draw_measurer.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/engine/tests/backup_run_fixture.h"
#include "harrowg9/views/summary_view.h"
#include "platform/base/locale.h"
#include "platform/base/state_root.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

// The control's notifications reach the view as from its parent window.
class ViewParent : public TreeListParent {
 public:
  platform::LRESULT OnNotify(platform::WPARAM, platform::NMHDR* record) override {
    return view != nullptr ? view->OnNotify(record) : 0;
  }
  CSummaryView* view = nullptr;
};

// A summary page over the test's task tree, its control on a window of the test's thread.
class SummaryPage {
 public:
  explicit SummaryPage(CharrowgleamTreeView& tree) : view_(std::make_unique<CSummaryView>(&tree)) {
    window_ = platform::CreateMessageTarget(
        [this](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
          return control_ ? control_->TreeListWndProc(message, wParam, lParam) : 0;
        });
    parent_.view = view_.get();
    control_ = std::make_unique<TreeList>(window_, 1, view_->ControlStyle(), parent_, measurer_);
    control_->Resize(900, 400);
    view_->GetTreeListCtrl().Attach(window_);
    view_->OnInitialUpdate();
  }
  ~SummaryPage() {
    control_.reset();
    platform::DestroyMessageTarget(window_);
    view_.reset();
  }

  // The page is shown: the frame's message fills it.
  void Show() { platform::SendMessage(view_->GetSafeHwnd(), WM_PREVIEW_RELAYOUT, 0, 0); }
  void HistoryChanged(const std::string& path) {
    platform::SendMessage(view_->GetSafeHwnd(), UM_HISTORY_CHANGED, reinterpret_cast<platform::WPARAM>(&path), 0);
  }

  platform::HTREEITEM Row(const std::string& task) const { return view_->FindTaskRow(task); }
  std::string Status(const std::string& task) const {
    const char* text = view_->GetTreeListCtrl().GetItemText(Row(task), 2);
    return text != nullptr ? text : "<none>";
  }
  // The catalog names of the task's session rows.
  std::vector<std::string> Sessions(const std::string& task) const {
    std::vector<std::string> catalogs;
    const CTreeListCtrl& control = view_->GetTreeListCtrl();
    for (platform::HTREEITEM row = control.GetChildItem(Row(task)); row != 0; row = control.GetNextSiblingItem(row)) {
      const char* text = control.GetItemText(row, 3);
      catalogs.push_back(text != nullptr ? text : "<none>");
    }
    return catalogs;
  }

 private:
  std::unique_ptr<CSummaryView> view_;
  TreeListDrawMeasurer measurer_;
  ViewParent parent_;
  platform::HWND window_ = 0;
  std::unique_ptr<TreeList> control_;
};

class SummaryHeldRunTest : public test::BackupRunTest {
 protected:
  void SetUp() override {
    BackupRunTest::SetUp();
    platform::SetUserLocaleProfile(platform::LocaleProfile::EnglishUnitedStates());
  }
  void TearDown() override {
    // A failed check must not leave the run held.
    std::filesystem::remove(holdFile_);
    hgtest::WaitServingQueueUpTo([&] { return tree_.BusyList().empty() && PendingRunCount() == 0; },
                                 std::chrono::seconds(60));
    platform::ResetUserLocaleProfile();
    BackupRunTest::TearDown();
  }

  const std::string holdFile_ = platform::StateRoot() + "/hold-runs";
};

TEST_F(SummaryHeldRunTest, ARunHeldWithItsTaskShowsBusyKeepsTheSessionsAndDoesNotStopTheFill) {
  WriteTask("Held");
  WriteTask("Free");
  Run("Held");
  Run("Free");
  SummaryPage before(tree_);
  before.Show();
  const std::vector<std::string> firstSessions = before.Sessions("Held");
  ASSERT_EQ(firstSessions.size(), 1u);
  ASSERT_EQ(before.Status("Held"), "");

  hgtest::WriteFile(holdFile_, "");
  const std::size_t done = Count(ProgramLog(), DoneLine("Held"));
  ASSERT_EQ(RunTaskScript(tree_, tree_.GetSafeHwnd(), "Held.hgs", 0, 0, 0, CountPendingRun()), 1);
  ASSERT_TRUE(WaitForLog("A run is held")) << ProgramLog();

  // The page that shows the task: "Busy", its session rows as they were.
  before.HistoryChanged(MakeJobFilePath("Held"));
  EXPECT_EQ(before.Status("Held"), "Busy");
  EXPECT_EQ(before.Sessions("Held"), firstSessions);
  // A page shown now fills on this thread while the run still holds the task: the held task's
  // row says "Busy", the other task shows its session.
  SummaryPage during(tree_);
  during.Show();
  ASSERT_NE(during.Row("Held"), platform::HTREEITEM{0});
  EXPECT_EQ(during.Status("Held"), "Busy");
  EXPECT_EQ(during.Status("Free"), "");
  EXPECT_EQ(during.Sessions("Free").size(), 1u);
  EXPECT_EQ(Count(ProgramLog(), DoneLine("Held")), done) << "the run went on while held";

  std::filesystem::remove(holdFile_);
  ASSERT_TRUE(WaitForLog(DoneLine("Held"), done + 1)) << ProgramLog();
  ASSERT_TRUE(hgtest::WaitServingQueueUpTo([&] { return tree_.BusyList().empty() && PendingRunCount() == 0; },
                                           std::chrono::seconds(60)));
  // Released: the run's session joins the kept one and "Busy" goes.
  before.HistoryChanged(MakeJobFilePath("Held"));
  EXPECT_EQ(before.Status("Held"), "");
  const std::vector<std::string> sessions = before.Sessions("Held");
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0], firstSessions[0]);
}

}  // namespace
}  // namespace harrowg9
