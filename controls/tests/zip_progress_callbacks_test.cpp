// The zip engine's callbacks driving a progress dialog: item numbers from the status texts, the
// bar within each item's share, line 2, and the ways to cancel.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/shell_progress_dlg.h"
#include "controls/zip_progress_callbacks.h"

namespace harrowg9 {
namespace {

// Shared between test and window: the window appends to calls, and the test sets cancel to play
// the user pressing the button. The fixture owns it, so the record can be read without reaching
// into the dialog's window.
struct Seen {
  std::vector<std::string> calls;
  bool cancel = false;
};

// Only line texts and bar positions are recorded; titles, start and stop leave no trace, which
// keeps the expected lists short.
class RecordingWindow : public ProgressWindow {
 public:
  explicit RecordingWindow(Seen& seen) : seen_(seen) {}
  void SetTitle(const std::string&) override {}
  void SetCancelMessage(const std::string&) override {}
  void SetLine(int line, const std::string& text, bool) override {
    seen_.calls.push_back("line " + std::to_string(line) + " " + text);
  }
  bool Start(platform::HWND, bool) override { return true; }
  void SetProgress(platform::DWORD done, platform::DWORD total) override {
    seen_.calls.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
  }
  bool HasUserCancelled() override { return seen_.cancel; }
  void Stop() override {}

 private:
  Seen& seen_;
};

class ZipProgressCallbacksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory goes in before the dialog is made and started, so the dialog can only get a
    // recording window. The earlier factory is kept for TearDown.
    previous_ = CShellProgressDlg::SetWindowFactory([this] { return std::make_unique<RecordingWindow>(seen_); });
    dialog_.emplace();
    ASSERT_EQ(dialog_->Start(0), platform::S_OK);
    context_.dialog = &*dialog_;
  }
  void TearDown() override {
    // The dialog goes first, while the record its window refers to still exists; then the earlier
    // factory is put back for other tests.
    dialog_.reset();
    CShellProgressDlg::SetWindowFactory(previous_);
  }

  Seen seen_;
  CShellProgressDlg::WindowFactory previous_;
  std::optional<CShellProgressDlg> dialog_;
  ZipProgressContext context_;
};

TEST_F(ZipProgressCallbacksTest, StatusTextsNumberTheItemsAndTheBarMovesWithinEach) {
  EXPECT_EQ(ZipItemProgressCallback("early", 50, &context_), 0);  // before the first numbered text
  EXPECT_EQ(ZipStatusCallback("Processing Item List... Please wait.", 0, &context_), 0);
  EXPECT_FALSE(context_.started);
  // With four items each owns a quarter of the bar: item 1 runs from 0 to 25, so its 100 percent
  // gives 25/100.
  EXPECT_EQ(ZipStatusCallback("Adding 1 of 4 - Daily.hgs", 0, &context_), 0);
  EXPECT_EQ(ZipItemProgressCallback("Daily.hgs", 0, &context_), 0);
  EXPECT_EQ(ZipItemProgressCallback("Daily.hgs", 0, &context_), 0);  // same percentage: the bar stays
  EXPECT_EQ(ZipItemProgressCallback("Daily.hgs", 100, &context_), 0);
  EXPECT_EQ(ZipStatusCallback("Adding 3 of 9 - a.zif", 0, &context_), 0);  // the first total stays
  // Two finished items and half of the third make 2.5 of 4, which is 62.5 percent, cut to 62. The
  // total is still 4, although the last status text said 9.
  EXPECT_EQ(ZipItemProgressCallback("a.zif", 50, &context_), 0);
  EXPECT_EQ(ZipStatusCallback("Adding x of 4 - b.zif", 0, &context_), 0);  // no number: kept as it was
  EXPECT_EQ(context_.currentItem, 3);
  EXPECT_EQ(context_.totalItems, 4);
  EXPECT_EQ(ZipStatusCallback("Adding 5 of 4 - c.zif", 0, &context_), 0);
  EXPECT_EQ(ZipItemProgressCallback("c.zif", 10, &context_), 0);  // past the total: nothing shown
  EXPECT_EQ(seen_.calls, (std::vector<std::string>{"progress 0/100", "line 2 Daily.hgs", "line 2 Daily.hgs",
                                                   "progress 25/100", "line 2 Daily.hgs", "progress 62/100",
                                                   "line 2 a.zif"}));
}

TEST_F(ZipProgressCallbacksTest, TheCallersFlagOrTheDialogsCancelStopsTheEngine) {
  // A result of 0 lets the engine go on. A missing context or a missing dialog is no reason to
  // stop it.
  EXPECT_EQ(ZipStatusCallback("Adding 1 of 2 - a", 0, nullptr), 0);
  EXPECT_EQ(ZipItemProgressCallback("a", 1, nullptr), 0);
  ZipProgressContext noDialog;
  EXPECT_EQ(ZipStatusCallback("Adding 1 of 2 - a", 0, &noDialog), 0);
  // A total of zero offers no share to work out, so the report is passed over and the engine goes
  // on.
  ZipProgressContext emptyTotal{&*dialog_, 1, 0, true};
  EXPECT_EQ(ZipItemProgressCallback("a", 1, &emptyTotal), 0);

  ASSERT_EQ(ZipStatusCallback("Adding 1 of 2 - a", 0, &context_), 0);
  seen_.cancel = true;
  EXPECT_EQ(ZipStatusCallback("Adding 2 of 2 - b", 0, &context_), 1);
  EXPECT_EQ(ZipItemProgressCallback("b", 5, &context_), 1);
  // The dialog's cancel is taken back first, so the results of 1 below can only come from the
  // caller's own flag.
  seen_.cancel = false;
  context_.cancelled = true;
  EXPECT_EQ(ZipStatusCallback("Adding 2 of 2 - b", 0, &context_), 1);
  EXPECT_EQ(ZipItemProgressCallback("b", 6, &context_), 1);
}

}  // namespace
}  // namespace harrowg9
