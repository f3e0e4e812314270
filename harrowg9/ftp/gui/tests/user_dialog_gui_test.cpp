// The password prompt as the wx prompter shows it for a login on a run thread: on the main
// thread, while the asking thread's timers keep ticking; its caption and user row follow the
// request.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <atomic>
#include <thread>

#include "harrowg9/ftp/gui/show_user_dialog.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/wx_prompter.h"
#include "platform/kernel/timers.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

// Each test first queues its button presses with a DialogAnswerer, then calls AskFromWorker, which
// asks on a second thread while the test's own thread runs the event loop. The callback given to
// Press reads or fills the open dialog and returns true once the buttons may be pressed. The
// fixture keeps ShowUserDlg installed as the password dialog for the length of a test. Results are
// compared only after the worker has been joined.
constexpr int IDD_USER = 130;
constexpr int IDC_PASSWORD = 1278;
constexpr int IDC_USER = 1049;
constexpr int IDC_USER_LABEL = 1027;
constexpr int IDC_SAVE = 524;

struct Outcome {
  bool confirmed = false;
  platform::PasswordAnswer answer;
  int ticksWhileAsked = 0;
};

// Asks from a thread of its own that counts its timer's ticks meanwhile.
Outcome AskFromWorker(const platform::PasswordRequest& request) {
  Outcome outcome;
  // Only this flag is read across threads while the worker runs; the plain fields of outcome are
  // read after join.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    std::atomic<int> ticks{0};
    // The callback holds a reference to the local ticks, so the timer has to be killed before the
    // lambda returns.
    const platform::UINT_PTR timer = platform::SetTimer(0, 0, 10, [&](platform::UINT_PTR, platform::DWORD) { ++ticks; });
    outcome.confirmed = platform::WxPrompter().AskPassword(request, outcome.answer);
    outcome.ticksWhileAsked = ticks.load();
    platform::KillTimer(0, timer);
    done = true;
  });
  // Events must run before join: the dialog needs this thread, and joining at once would leave the
  // worker waiting for an answer.
  hgtest::RunEventsUntil([&] { return done.load(); });
  worker.join();
  return outcome;
}

// The zero wait makes this a single look, so a callback that gets null returns false and leaves
// the dialog for a later look.
wxWindow* OpenDialog() { return hgtest::WaitForWindowWithId(IDD_USER, std::chrono::milliseconds(0)); }

class UserDlgTest : public testing::Test {
 protected:
  UserDlgTest() { platform::SetPasswordDialog(ShowUserDlg); }
  ~UserDlgTest() override { platform::SetPasswordDialog({}); }
};

TEST_F(UserDlgTest, FirewallPromptFromAWorkerHidesAnEmptyUserRow) {
  hgtest::DialogAnswerer answerer;
  // Starts as the opposite of the expected value, so a callback that never ran fails the test.
  bool userRowShown = true;
  std::string caption;
  answerer.Press({platform::IDOK}, [&] {
    wxWindow* dialog = OpenDialog();
    if (dialog == nullptr) return false;
    caption = dialog->GetLabel().utf8_string();
    // Either control being visible counts, so false means that both the field and its label are
    // hidden.
    userRowShown = platform::FindDesignedControl(*dialog, IDC_USER)->IsShown() ||
                   platform::FindDesignedControl(*dialog, IDC_USER_LABEL)->IsShown();
    static_cast<wxTextCtrl*>(platform::FindDesignedControl(*dialog, IDC_PASSWORD))->ChangeValue("fw secret");
    return true;
  });
  platform::PasswordRequest request;
  request.firewall = true;
  // Save is never pressed here, so a true answer.save has to come from this preset.
  request.save = true;
  const Outcome outcome = AskFromWorker(request);

  ASSERT_EQ(answerer.Dialogs().size(), 1u);
  EXPECT_TRUE(answerer.Dialogs()[0].onMainThread);
  EXPECT_EQ(caption, "Enter Firewall Password");
  EXPECT_FALSE(userRowShown);
  EXPECT_TRUE(outcome.confirmed);
  EXPECT_EQ(outcome.answer.password, "fw secret");
  EXPECT_TRUE(outcome.answer.save);
}

TEST_F(UserDlgTest, ServerPromptShowsTheUserAndAnswersAnEmptyPassword) {
  hgtest::DialogAnswerer answerer;
  std::string caption;
  std::string user;
  bool saveChecked = true;
  // The callback reads the box before the presses: unticked at first, then ticked by IDC_SAVE, and
  // OK confirms it.
  answerer.Press({IDC_SAVE, platform::IDOK}, [&] {
    wxWindow* dialog = OpenDialog();
    if (dialog == nullptr) return false;
    caption = dialog->GetLabel().utf8_string();
    user = static_cast<wxTextCtrl*>(platform::FindDesignedControl(*dialog, IDC_USER))->GetValue().utf8_string();
    saveChecked = static_cast<wxCheckBox*>(platform::FindDesignedControl(*dialog, IDC_SAVE))->GetValue();
    return true;
  });
  platform::PasswordRequest request;
  request.userName = "ann";
  const Outcome outcome = AskFromWorker(request);

  ASSERT_EQ(answerer.Dialogs().size(), 1u);
  EXPECT_EQ(caption, "Enter Password");
  EXPECT_EQ(user, "ann");
  EXPECT_FALSE(saveChecked);
  EXPECT_TRUE(outcome.confirmed);
  // An empty password is a valid answer; confirmed is what tells it from Cancel.
  EXPECT_EQ(outcome.answer.password, "");
  EXPECT_TRUE(outcome.answer.save) << "Save was pressed";
  EXPECT_GE(outcome.ticksWhileAsked, 1) << "the asking thread's timer kept ticking";
}

TEST_F(UserDlgTest, CancelAnswersNothing) {
  hgtest::DialogAnswerer answerer;
  answerer.Press({platform::IDCANCEL});
  platform::PasswordRequest request;
  request.userName = "ann";
  const Outcome outcome = AskFromWorker(request);
  EXPECT_FALSE(outcome.confirmed);
}

}  // namespace
}  // namespace harrowg9
