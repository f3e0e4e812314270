// The progress dialog on a display: shown modal to its owner, updated, cancelled by the user,
// and closed when stopped or destroyed.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/toplevel.h>

#include "controls/gui/control_windows.h"
#include "controls/shell_progress_dlg.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Each test configures a CShellProgressDlg, starts it, and then judges it from outside through the
// window it puts up. The title is what links the two: WaitForWindow and ShownWithTitle both search
// for it, so it has to be set before Start. Texts, gauge position and the owner's enabled state
// are read from the live window, and closing is checked once through Stop and once through the end
// of the object's life.
constexpr char kTitle[] = "Prepare Restore List - Daily";

bool ShownWithTitle(const wxString& title) {
  // A window can stay in this list after its destruction was requested, so one that is being
  // deleted does not count as shown.
  for (wxWindow* window : wxTopLevelWindows)
    if (window->IsShown() && window->GetLabel() == title && !window->IsBeingDeleted()) return true;
  return false;
}

wxGauge* GaugeOf(wxWindow& window) {
  for (wxWindow* child : window.GetChildren())
    if (auto* gauge = dynamic_cast<wxGauge*>(child)) return gauge;
  return nullptr;
}

class ProgressDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallControlWindows();
    owner = new wxFrame(nullptr, wxID_ANY, "Owner");
    owner->Show();
  }
  void TearDown() override { owner->Destroy(); }
  wxFrame* owner = nullptr;
};

TEST_F(ProgressDialogTest, ShowsUpdatesAndReportsTheUsersCancel) {
  CShellProgressDlg progress;
  progress.SetTitle(kTitle);
  progress.SetCancelMsg("Cancelling...");
  progress.SetLine(1, "Loding List...", FALSE);
  ASSERT_EQ(progress.Start(WindowHandleOf(owner)), S_OK);
  wxWindow* window = hgtest::WaitForWindow(kTitle);
  ASSERT_NE(window, nullptr);
  EXPECT_NE(hgtest::WindowTexts(*window).find("Loding List..."), std::string::npos);
  EXPECT_FALSE(owner->IsEnabled());

  progress.SetProgress(1, 4);
  ASSERT_NE(GaugeOf(*window), nullptr);
  // One step of four is a quarter of the gauge's range, whatever that range is. UpdateProgress(2)
  // then passes no total, and the 4 given here still applies: two of four is half.
  EXPECT_EQ(GaugeOf(*window)->GetValue(), GaugeOf(*window)->GetRange() / 4);
  progress.UpdateProgress(2);
  EXPECT_EQ(GaugeOf(*window)->GetValue(), GaugeOf(*window)->GetRange() / 2);
  EXPECT_FALSE(progress.HasUserCancelled());

  EXPECT_TRUE(hgtest::PressControl(*window, IDCANCEL));
  EXPECT_TRUE(progress.HasUserCancelled());
  EXPECT_NE(hgtest::WindowTexts(*window).find("Cancelling..."), std::string::npos);

  progress.Stop();
  EXPECT_FALSE(ShownWithTitle(kTitle));
  EXPECT_TRUE(owner->IsEnabled());
}

TEST_F(ProgressDialogTest, DestroyingAStartedDialogClosesIt) {
  {
    CShellProgressDlg progress;
    progress.SetTitle(kTitle);
    progress.ShowProgressBar(FALSE);
    ASSERT_EQ(progress.Start(0), S_OK);
    ASSERT_NE(hgtest::WaitForWindow(kTitle), nullptr);
    // Hiding the bar leaves the gauge among the window's children, so GaugeOf still finds it.
    EXPECT_FALSE(GaugeOf(*hgtest::WaitForWindow(kTitle))->IsShown());
  }
  EXPECT_FALSE(ShownWithTitle(kTitle));
  EXPECT_TRUE(owner->IsEnabled());
}

}  // namespace
}  // namespace harrowg9
