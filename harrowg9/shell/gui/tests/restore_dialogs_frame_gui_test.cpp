// The main window's roads to the restore dialogs: a selected task lists its options in the file
// list, the tree's Properties shows them under "Task Properties", and "Previous Version" opens
// Find Previous Version without an owner. Each dialog is closed with the keyboard.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include "controls/gui/control_windows.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/shell/gui/main_frame_window.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "harrowg9/views/list_view.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

// Drives one main frame through a single task, in steps that build on each other. A script written
// to disk is loaded into the tree, selecting its item fills the list view, and the filled list
// then serves as the yardstick for the properties dialog. Both dialogs are opened by posted
// command messages and answered by a script object that must exist before the message is handled.
constexpr int IDC_PROPERTY_LIST = 1159;

class RestoreDialogsFrameGui : public test::TaskTreeTest {};

TEST_F(RestoreDialogsFrameGui, TaskOptionsPropertiesAndPreviousVersionFromTheMainWindow) {
  if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool closes the dialogs";
  WriteScript("Docs");
  std::filesystem::create_directories(posixFolder_ + "/Sets/Docs");
  InstallControlWindows();
  TestClock clock;
  CMainFrame frame(clock);
  ASSERT_TRUE(frame.Create(CreateMainFrameWindow));
  frame.Window().Show(true);
  frame.TreeView().LoadAllTasks();
  const HTREEITEM task = frame.TreeView().FindTaskItem("Docs");
  // Zero means the tree has no such item, so nothing after this could select it.
  ASSERT_NE(task, 0u);

  // Selecting the task fills the file list's options kind through the task's script.
  frame.TreeView().SelectItem(task);
  CharrowgleamListView& list = frame.ListView();
  // Waits for the kind and the rows together, so the cells below are not read from a list still
  // being filled.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list.ListKind() == kListKindTaskOptions && list.RowCount() > 2; }));
  EXPECT_EQ(list.CellText(0, 0), "Task name");
  EXPECT_EQ(list.CellText(0, 1), " Docs");

  {
    hgtest::ModalScript script(
        [&](wxDialog& dialog) {
          EXPECT_EQ(dialog.GetTitle(), "Task Properties");
          auto* rows = dynamic_cast<wxListCtrl*>(platform::FindDesignedControl(dialog, IDC_PROPERTY_LIST));
          // A failed ASSERT in this lambda leaves only the lambda, so the checks after the wait
          // still run.
          ASSERT_NE(rows, nullptr);
          ASSERT_EQ(rows->GetItemCount(), list.RowCount());
          EXPECT_EQ(rows->GetItemText(0, 1), " Docs");
          // xdotool sends the key to whichever window has the focus, so the dialog must have it
          // first.
          ASSERT_TRUE(hgtest::FocusTopLevel("Task Properties"));
          ASSERT_TRUE(hgtest::Xdotool("key Escape"));
        },
        hgtest::ModalScript::Ending::ByInput);
    // Posted, not called: the modal dialog then opens inside the event wait below.
    platform::PostMessage(frame.GetSafeHwnd(), platform::WM_COMMAND, ID_TREE_PROPERTIES, 0);
    // A count of 1 means only the main frame is left, the dialog's window being gone too.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return script.Ran() && wxTopLevelWindows.size() == 1; }));
    EXPECT_FALSE(script.LeftOpen());
  }
  {
    hgtest::ModalScript script(
        [&](wxDialog& dialog) {
          EXPECT_EQ(dialog.GetTitle(), "Find Previous Version");
          EXPECT_EQ(dialog.GetParent(), nullptr);
          ASSERT_TRUE(hgtest::FocusTopLevel("Find Previous Version"));
          ASSERT_TRUE(hgtest::Xdotool("key Escape"));
        },
        hgtest::ModalScript::Ending::ByInput);
    platform::PostMessage(frame.GetSafeHwnd(), platform::WM_COMMAND, ID_PREVIOUS_VERSION, 0);
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return script.Ran() && wxTopLevelWindows.size() == 1; }));
    EXPECT_FALSE(script.LeftOpen());
  }
}

}  // namespace
}  // namespace harrowg9
