// The full-medium question on the GUI prompter: the designed task dialog with its two command
// links and "Do this for all mediums", answered with the mouse.
#include <gtest/gtest.h>

#include "controls/gui/control_windows.h"
#include "controls/gui/task_dialog_window.h"
#include "harrowg9/engine/media_checks.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/wx_prompter.h"

namespace harrowg9 {
namespace {

// A script set up beforehand drives the modal dialog that AskEraseRemovableMedia opens: it checks
// the layout, ticks the box and clicks a link, and the test then reads the return value and the
// choice stored in the job.
constexpr int kSwitch = 100, kErase = 101;
constexpr int kMediaErase = 2;

wxPoint CentreOf(wxWindow& window) {
  const wxSize size = window.GetSize();
  return window.GetScreenPosition() + wxPoint(size.x / 2, size.y / 2);
}

TEST(MediaQuestionWindow, TickedAndEraseSetsTheJobToErase) {
  InstallControlWindows();
  platform::ScopedPrompter prompter(std::make_shared<platform::WxPrompter>());
  CTaskJob job;
  job.Reset();
  job.CreatePages();
  // Starting from 0 makes the 2 found at the end proof that the ticked answer was stored.
  job.m_pRemovableMedia->m_nMediaPrepare = 0;

  std::string links;
  hgtest::ModalScript script([&](wxDialog& shown) {
    auto& dialog = dynamic_cast<CXTaskDialog&>(shown);
    const CXTaskDialogLayout& layout = dialog.CurrentLayout();
    for (const int id : {kSwitch, kErase}) {
      // A failed ASSERT leaves only the lambda; the test body still goes on after the dialog
      // closes.
      ASSERT_NE(layout.Find(id), nullptr);
      EXPECT_EQ(layout.Find(id)->role, TaskDialogRole::CommandLink);
      links += layout.Find(id)->text + "|";
    }
    ASSERT_NE(layout.Find(layout.verificationId), nullptr);
    EXPECT_EQ(layout.Find(layout.verificationId)->text, "Do this for all mediums");
    auto* box = dynamic_cast<CXTaskDialogButton*>(dialog.Control(layout.verificationId));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(hgtest::MouseAt(box->GetScreenPosition() + wxPoint(6, box->GetSize().y / 2)));
    // The click arrives through the event loop, so the tick must be seen before the link is
    // clicked, as that click ends the dialog.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return box->Checked(); }));
    ASSERT_TRUE(hgtest::MouseAt(CentreOf(*dialog.Control(kErase))));
  }, hgtest::ModalScript::Ending::ByInput);
  EXPECT_EQ(AskEraseRemovableMedia(job, "The disc in drive E: is full."), 1);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(links, "&Switch disc|&Erase media|");
  EXPECT_EQ(job.m_pRemovableMedia->m_nMediaPrepare, kMediaErase);
  // Runs even after a failed ASSERT in the script, so the dialog window set for this test does not
  // carry over into later ones.
  platform::SetTaskDialogWindow({});
}

}  // namespace
}  // namespace harrowg9
