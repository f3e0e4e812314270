// The progress dialog's own rules, with and without a window behind it.
#include <gtest/gtest.h>

#include "controls/shell_progress_dlg.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Drives the dialog through its window factory and checks which calls reach the window, and in
// what order. RecordingWindow writes the calls as text into a Seen that the test owns, so the
// release of the window can still be checked after the dialog is gone. With no window behind it,
// the dialog reports a failed start and ignores the rest.
struct Seen {
  std::vector<std::string> calls;
};

class RecordingWindow : public ProgressWindow {
 public:
  explicit RecordingWindow(Seen& seen) : seen_(seen) {}
  ~RecordingWindow() override { seen_.calls.push_back("released"); }
  void SetTitle(const std::string& text) override { seen_.calls.push_back("title " + text); }
  void SetCancelMessage(const std::string& text) override { seen_.calls.push_back("cancel text " + text); }
  void SetLine(int line, const std::string& text, bool compact) override {
    seen_.calls.push_back("line " + std::to_string(line) + " " + text + (compact ? " compact" : ""));
  }
  bool Start(HWND, bool bar) override { return seen_.calls.push_back(bar ? "start with bar" : "start"), true; }
  void SetProgress(DWORD done, DWORD total) override {
    seen_.calls.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
  }
  bool HasUserCancelled() override { return false; }
  void Stop() override { seen_.calls.push_back("stop"); }

 private:
  Seen& seen_;
};

using Lines = std::vector<std::string>;

TEST(ShellProgressDlg, WithoutAWindowEveryCallDoesNothing) {
  CShellProgressDlg dialog;
  dialog.SetTitle("Prepare Restore List - Daily");
  EXPECT_EQ(dialog.Start(0), E_FAIL);
  dialog.SetProgress(1, 2);
  EXPECT_FALSE(dialog.HasUserCancelled());
  dialog.Stop();
}

TEST(ShellProgressDlg, KeepsTheTotalAndTheBarChoiceForTheNextStartAndStopsWhenDestroyed) {
  Seen seen;
  // The factory refers to the local record, so the previous factory must be put back before this
  // test returns.
  const auto previous = CShellProgressDlg::SetWindowFactory([&] { return std::make_unique<RecordingWindow>(seen); });
  {
    CShellProgressDlg dialog;
    // A null title reaches the window as an empty one.
    dialog.SetTitle(nullptr);
    dialog.SetLine(2, "C:\\Backups\\Daily.zip", 0x100);  // only the low 8 bits count
    dialog.SetLine(4, "ignored", FALSE);
    // Passed on even before the start, with the total still 0: progress 3/0.
    dialog.UpdateProgress(3);  // before any total
    ASSERT_EQ(dialog.Start(0), S_OK);
    dialog.ShowProgressBar(FALSE);  // too late for this run
    dialog.SetProgress(5, 10);
    // Uses the total kept from SetProgress, which gives 7/10.
    dialog.UpdateProgress(7);
    dialog.Stop();
    // This second run starts without the bar. It is not stopped here, so the last stop in the
    // record comes from the dialog's destructor, ahead of the window's release.
    ASSERT_EQ(dialog.Start(0), S_OK);
  }
  CShellProgressDlg::SetWindowFactory(previous);
  EXPECT_EQ(seen.calls, (Lines{"title ", "line 2 C:\\Backups\\Daily.zip", "progress 3/0", "start with bar",
                               "progress 5/10", "progress 7/10", "stop", "start", "stop", "released"}));
}

}  // namespace
}  // namespace harrowg9
