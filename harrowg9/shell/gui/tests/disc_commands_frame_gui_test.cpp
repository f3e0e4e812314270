// The main window's disc commands open the installed disc dialogs, owned by the main window.
#include <gtest/gtest.h>

#include <wx/dialog.h>

#include "controls/gui/control_windows.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/disc/disc_command_dialogs.h"
#include "harrowg9/disc/gui/disc_dialog_windows.h"
#include "harrowg9/disc/kit_burn_window.h"
#include "harrowg9/shell/gui/main_frame_window.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

// Each round posts one disc command to a shown main frame; a modal script then records the
// dialog's title and parent and ends it with a real Escape key before the next round starts.
class DiscCommandsFrameGui : public test::TaskTreeTest {};

TEST_F(DiscCommandsFrameGui, EachDiscCommandOpensItsDialogOverTheMainWindow) {
  if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool closes the dialogs";
  UseDiscWriterServer = 0;
  InstallControlWindows();
  InstallDiscDialogWindows();
  TestClock clock;
  CMainFrame frame(clock);
  ASSERT_TRUE(frame.Create(CreateMainFrameWindow));
  frame.Window().Show(true);
  const struct {
    platform::WPARAM command;
    const char* title;
    // False expects a null parent: the disc information dialog is the one case here that opens
    // without the main window as its parent.
    bool owned;
  } cases[] = {{ID_EJECT_DISC, "Eject/Close CD/DVD", true},
               {ID_FORMAT_DISC, "Format CD/DVD Drive", true},
               {ID_ERASE_DISC, "Erase CD/DVD", true},
               {ID_DISC_INFORMATION, "CD/DVD Drive and Disc", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    wxWindow* parent = nullptr;
    // Set up before the command is posted, so that it is already waiting when the dialog opens.
    hgtest::ModalScript script(
        [&](wxDialog& dialog) {
          EXPECT_EQ(dialog.GetTitle(), c.title);
          parent = dialog.GetParent();
          // The key goes to whichever window has the focus, so the dialog must have it before
          // Escape is sent.
          ASSERT_TRUE(hgtest::FocusTopLevel(c.title));
          ASSERT_TRUE(hgtest::Xdotool("key Escape"));
        },
        hgtest::ModalScript::Ending::ByInput);
    platform::PostMessage(frame.GetSafeHwnd(), platform::WM_COMMAND, c.command, 0);
    // A count of 1 means just the main frame is left, so a closed dialog still awaiting
    // destruction cannot run into the next round.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return script.Ran() && wxTopLevelWindows.size() == 1; }));
    EXPECT_FALSE(script.LeftOpen());
    EXPECT_EQ(parent, c.owned ? platform::WindowFromHandle(frame.GetSafeHwnd()) : nullptr);
  }
  // Both hooks outlive the test, so they are emptied for whatever runs next in this process.
  SetDiscCommandDialogs({});
  SetKitBurnWindowFactory({});
}

}  // namespace
}  // namespace harrowg9
