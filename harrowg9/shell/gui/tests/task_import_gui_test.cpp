// Import Task into a tree that holds the task's name already, as a user meets it: the question
// read from the screen, Escape cancelling it, a click on "Keep both" importing the task under the
// first free name, which the tree then shows.
#include <gtest/gtest.h>

#include <wx/dialog.h>

#include <cstdio>
#include <filesystem>

#include "controls/gui/control_windows.h"
#include "controls/gui/task_dialog_window.h"
#include "harrowg9/shell/gui/main_frame_window.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "harrowg9/taskimport/import_task_file.h"
#include "harrowg9/tasks/task_container.h"
#include "harrowg9/views/gui/task_tree_window.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/wx_prompter.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

// Picks the link twice, in the dialog's layout for its text and among its controls for the click,
// so it must equal the id the import question gives that link.
constexpr int kKeepBothLink = 101;

// Searches depth first and returns the first match, or null when the subtree holds none. The
// window passed in must not be null.
TaskTreeWindow* FindTreeWindow(wxWindow* window) {
  if (auto* tree = dynamic_cast<TaskTreeWindow*>(window)) return tree;
  for (wxWindow* child : window->GetChildren())
    if (TaskTreeWindow* tree = FindTreeWindow(child)) return tree;
  return nullptr;
}

// Dark text on white, with a margin, as tesseract reads best.
wxImage ForReading(const wxImage& picture) {
  // After this a pixel's three channels are equal, so the first byte of each triple stands for its
  // brightness.
  wxImage grey = picture.ConvertToGreyscale();
  unsigned char* data = grey.GetData();
  const int pixels = grey.GetWidth() * grey.GetHeight();
  long sum = 0;
  for (int i = 0; i < pixels; ++i) sum += data[i * 3];
  // The threshold follows the picture's own mean: a mean of 240 gives 210, so 200 turns black and
  // 220 white. An empty picture takes 128 and avoids a division by zero.
  const int middle = pixels == 0 ? 128 : static_cast<int>(sum / pixels) - 30;
  for (int i = 0; i < pixels; ++i) data[i * 3] = data[i * 3 + 1] = data[i * 3 + 2] = data[i * 3] < middle ? 0 : 255;
  // Six white pixels on every side: 100 x 20 becomes 112 x 32.
  return grey.Size(grey.GetSize() + wxSize(12, 12), wxPoint(6, 6), 255, 255, 255);
}

// The capture is taken to include the window's frame, while layout rectangles count from the
// client area. With the dialog at (200, 100) and its client area at (204, 128), the cut starts at
// (4, 28).
wxImage ClientPixels(wxDialog& dialog) {
  wxImage screen;
  EXPECT_TRUE(hgtest::CaptureScreen(dialog, screen));
  const wxPoint origin = dialog.ClientToScreen(wxPoint(0, 0)) - dialog.GetScreenPosition();
  return screen.GetSubImage(wxRect(origin, dialog.GetClientSize()));
}

// RECT holds edges but wxRect wants a size: left 10 and right 110 give a width of 100.
std::string ReadRect(const wxImage& client, const platform::RECT& rect) {
  return hgtest::ReadText(
      ForReading(client.GetSubImage(wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top))));
}

class TaskImportGui : public test::TaskTreeTest {};

TEST_F(TaskImportGui, AConflictIsAskedOnScreenAndKeepBothShowsTheNewNameInTheTree) {
  if (!hgtest::HaveProgram("xdotool") || !hgtest::HaveProgram("tesseract") || !hgtest::HaveProgram("zip"))
    GTEST_SKIP() << "xdotool, tesseract and zip are needed";
  SetProcessFolder(ProcessFolder::TempPath, folder_ + "\\Temp");
  // With "Docs" and "Docs (2)" both taken, the first free name is "Docs (3)", which the checks
  // below rely on.
  WriteTask("Docs", {"d.zif"});
  WriteTask("Docs (2)", {"d.zif"});
  // An export of Docs as the export command packs it: bare names, the container's password.
  const std::string exportFile = posixFolder_ + "/Docs.hgx";
  // The shell prints "made" only if zip succeeds, so empty output means there is no archive to
  // import.
  ASSERT_NE(hgtest::ShellOutput("zip -q -j -P " + std::string(kTaskContainerPassword) + " " + hgtest::ShellQuote(exportFile) +
                                " " + hgtest::ShellQuote(posixFolder_ + "/Scripts/Docs.hgs") + " " +
                                hgtest::ShellQuote(posixFolder_ + "/Scripts/Docs.hgj") + " " +
                                hgtest::ShellQuote(posixFolder_ + "/Sets/Docs/d.zif") + " && echo made"),
            "");

  InstallControlWindows();
  platform::ScopedPrompter screenPrompter(std::make_shared<platform::WxPrompter>());
  // The frame is given this clock, so the clock is declared first and destroyed after it.
  TestClock clock;
  CMainFrame frame(clock);
  ASSERT_TRUE(frame.Create(CreateMainFrameWindow));
  frame.Window().Show(true);
  frame.TreeView().LoadAllTasks();

  // Escape cancels: nothing is imported.
  {
    // The script must exist before the import starts, because ImportTaskFile returns only once its
    // question is closed. The block ends this script before the next one is made.
    hgtest::ModalScript script(
        [&](wxDialog& shown) {
          auto& dialog = dynamic_cast<CXTaskDialog&>(shown);
          EXPECT_EQ(dialog.GetTitle(), "Import");
          // xdotool's key goes to the window with the focus, so the dialog gets it first. A failed
          // ASSERT here leaves only the lambda, not the test.
          ASSERT_TRUE(hgtest::FocusTopLevel("Import"));
          ASSERT_TRUE(hgtest::Xdotool("key Escape"));
        },
        hgtest::ModalScript::Ending::ByInput);
    EXPECT_EQ(ImportTaskFile(frame.TreeView(), frame.GetSafeHwnd(), platform::ToWindowsPath(exportFile)), 0);
    EXPECT_TRUE(script.Ran());
    EXPECT_FALSE(script.LeftOpen());
    EXPECT_EQ(frame.TreeView().FindTaskItem("Docs (3)"), 0u);
  }

  // Filled while the dialog is open and checked after the import has returned.
  std::string instruction;
  std::string keepBoth;
  hgtest::ModalScript script(
      [&](wxDialog& shown) {
        auto& dialog = dynamic_cast<CXTaskDialog&>(shown);
        const CXTaskDialogLayout& layout = dialog.CurrentLayout();
        const std::string shot = hgtest::Root() + "/import_conflict.png";
        EXPECT_TRUE(hgtest::SaveScreenshot(dialog, shot));
        std::printf("screenshot: %s\n", shot.c_str());
        const wxImage client = ClientPixels(dialog);
        instruction = ReadRect(client, layout.Find(layout.mainInstructionId)->rect);
        keepBoth = ReadRect(client, layout.Find(kKeepBothLink)->rect);
        wxWindow* link = dialog.Control(kKeepBothLink);
        ASSERT_NE(link, nullptr);
        const wxSize size = link->GetSize();
        // The click lands on the link's centre in screen coordinates: a 200 x 60 link at (300,
        // 400) is hit at (400, 430).
        ASSERT_TRUE(hgtest::MouseAt(link->GetScreenPosition() + wxPoint(size.x / 2, size.y / 2)));
      },
      hgtest::ModalScript::Ending::ByInput);
  EXPECT_EQ(ImportTaskFile(frame.TreeView(), frame.GetSafeHwnd(), platform::ToWindowsPath(exportFile)), 1);
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_NE(instruction.find("There is already a task with the same name"), std::string::npos) << instruction;
  EXPECT_NE(keepBoth.find("Keep both tasks"), std::string::npos) << keepBoth;
  EXPECT_NE(keepBoth.find("rename to Docs (3)"), std::string::npos) << keepBoth;
  EXPECT_TRUE(std::filesystem::exists(posixFolder_ + "/Sets/Docs (3)/d.zif"));

  const HTREEITEM added = frame.TreeView().FindTaskItem("Docs (3)");
  ASSERT_NE(added, 0u);
  TaskTreeWindow* tree = FindTreeWindow(platform::WindowFromHandle(frame.GetSafeHwnd()));
  ASSERT_NE(tree, nullptr);
  // The tree window may get its row only through pending events, so they run until the item has
  // one.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree->ItemOf(added).IsOk(); }));
  const wxTreeItemId row = tree->ItemOf(added);
  // GetBoundingRect fails for a row that is not visible, so the row is scrolled into view first.
  tree->EnsureVisible(row);
  wxRect rect;
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree->GetBoundingRect(row, rect, true); }));
  wxImage screen;
  ASSERT_TRUE(hgtest::CaptureScreen(*tree, screen));
  const std::string shot = hgtest::Root() + "/import_tree.png";
  EXPECT_TRUE(hgtest::SaveScreenshot(*tree, shot));
  std::printf("screenshot: %s\n", shot.c_str());
  // The row's rectangle may reach past the captured picture, and GetSubImage needs one that lies
  // inside it.
  const std::string read = hgtest::ReadText(ForReading(screen.GetSubImage(rect.Intersect(wxRect(screen.GetSize())))));
  EXPECT_NE(read.find("Docs (3)"), std::string::npos) << "read as: " << read;
}

}  // namespace
}  // namespace harrowg9
