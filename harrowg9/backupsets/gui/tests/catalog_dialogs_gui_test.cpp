// "Update Catalog" and "Create Catalog" on a display, driven with the keyboard and the mouse
// and read back from the screen.
#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <filesystem>

#include "harrowg9/backupsets/gui/catalog_dialog_windows.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/base/state_root.h"
#include "platform/gui/wx_prompter.h"
#include "platform/ui/message_box.h"

namespace harrowg9::test {
namespace {

using namespace platform;

// Registers the real catalog windows and shows message boxes through wxWidgets, so both the
// dialogs and their refusals appear on the display. TearDown empties the two window hooks, so no
// later test opens them by accident.
class CatalogDialogs : public TaskTreeTest {
 protected:
  void SetUp() override {
    TaskTreeTest::SetUp();
    if (!hgtest::HaveProgram("tesseract") || !hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "no tesseract or xdotool";
    InstallBackupSetWindows();
  }
  void TearDown() override {
    SetUpdateCatalogWindow({});
    SetCreateCatalogWindow({});
    TaskTreeTest::TearDown();
  }
  // The next box is read from the screen, then answered OK.
  void ReadNextBoxInto(hgtest::DialogAnswerer& answerer, std::string& text) {
    // The lambda reports true only once some text has been read, so an unreadable first picture
    // does not count as the box's text. The caller's string is captured by reference and has to
    // outlive the answerer.
    answerer.Press({IDOK}, [&text] {
      text = OneLine(hgtest::ReadShownDialog("Harrowgleam 9"));
      return !text.empty();
    });
  }
  // Declared before shownBoxes_, which holds a pointer to it with a deleter that does nothing.
  // Members are destroyed in reverse order, so the prompter outlives the scope that uses it.
  WxPrompter wxPrompter_;
  ScopedPrompter shownBoxes_{std::shared_ptr<Prompter>(&wxPrompter_, [](Prompter*) {})};
};

// Presses OK three times: on an empty box, on a path that does not exist and on a real folder. The
// first two must show a message and leave the dialog open; the third closes it and its path is the
// answer.
TEST_F(CatalogDialogs, UpdateCatalogRefusesAnEmptyBoxAndAMissingDrivePathThenTakesATypedOne) {
  const std::string existing = Windows("Scripts");
  std::string emptyBox;
  std::string missingPath;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Update Catalog");
    EXPECT_NE(hgtest::WindowTexts(dialog).find("Please enter the backup path:"), std::string::npos);
    auto* edit = dynamic_cast<wxTextCtrl*>(FindDesignedControl(dialog, 1182));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetValue(), "D:\\Old\\a.zip");
    EXPECT_TRUE(hgtest::SaveScreenshot(dialog, platform::StateRoot() + "/update_catalog.png"));
    edit->Clear();
    {
      // The message box opens while OK is still being handled, so its answer must be queued before
      // the press. The block ends this answerer before the next one is made.
      hgtest::DialogAnswerer answerer;
      ReadNextBoxInto(answerer, emptyBox);
      EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
    }
    EXPECT_TRUE(dialog.IsShown());
    ASSERT_TRUE(hgtest::FocusTopLevel("Update Catalog"));
    edit->SetFocus();
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 'Q:\\none'"));
    // Typed keys arrive as events after xdotool has sent them. Pressing OK before the whole path
    // is in the box would test a shorter text.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return edit->GetValue() == "Q:\\none"; }));
    {
      hgtest::DialogAnswerer answerer;
      ReadNextBoxInto(answerer, missingPath);
      EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
    }
    EXPECT_TRUE(dialog.IsShown());
    edit->ChangeValue(wxString::FromUTF8(existing));
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  // The call blocks until the dialog closes, with the script above working the dialog meanwhile.
  EXPECT_EQ(AskUpdateCatalogPath(0, "D:\\Old\\a.zip", kUpdateBrowseFile, ""), existing);
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_NE(emptyBox.find("Please enter backup file or folder"), std::string::npos) << emptyBox;
  EXPECT_NE(missingPath.find("Backup file or folder doesn't exist"), std::string::npos) << missingPath;
}

// Two catalogs are listed: the first has its entries loaded and is refused, the second has lost
// its file and is accepted. The row that comes back must carry the second catalog's name, backup
// path and missing state.
TEST_F(CatalogDialogs, CreateCatalogShowsADeletedCatalogAsMissingAndRefusesACompleteOne) {
  WriteTask("Docs", {"first.zif", "second.zif"});
  // The backup paths are matched to the catalogs by position, each ended by a bar: second.zif
  // belongs to D:\Backups\second.zip, as the end of the test checks.
  ASSERT_EQ(SetJobFileText3(MakeJobFilePath("Docs"), "D:\\Backups\\first.zip|D:\\Backups\\second.zip|"), 1);
  CharrowgleamTreeView tree(0);
  tree.LoadAllTasks();
  const HTREEITEM task = tree.FindTaskItem("Docs");
  // The first catalog's entries are read, so its node is complete.
  CCatalogItem* first = tree.FindCatalogByPath(task, "first.zif");
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(ReadZifEntries(first->m_strCatalogPath, *first->m_pArchiveListing), 1);
  first->m_pArchiveListing->entriesPresent = 1;
  // Deleted only after LoadAllTasks, so the tree still holds an item for a catalog whose file is
  // gone.
  std::filesystem::remove(posixFolder_ + "/Sets/Docs/second.zif");

  std::string missingCell;
  std::string completeBox;
  hgtest::ModalScript script(
      [&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Create Catalog");
        EXPECT_NE(hgtest::WindowTexts(dialog).find("Docs"), std::string::npos);
        auto* list = dynamic_cast<wxListCtrl*>(FindDesignedControl(dialog, 22915));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 2);
        // The Status cell of the deleted catalog's row, as the user sees it.
        wxRect cell;
        ASSERT_TRUE(list->GetSubItemRect(1, 1, cell));
        // The cell is measured from the list's corner, but the picture starts at the dialog's.
        // With the list at (130, 240) and the dialog at (100, 200) on the screen, a cell at (200,
        // 20) moves to (230, 60).
        cell.Offset(list->GetScreenPosition() - dialog.GetScreenPosition());
        ASSERT_TRUE(hgtest::RunEventsUntil([&] {
          wxImage screen;
          if (!hgtest::CaptureScreen(dialog, screen)) return false;
          // The cell is clipped to the picture first, because GetSubImage needs a rectangle lying
          // wholly inside the image. An empty reading makes the wait try again.
          missingCell = hgtest::ReadText(screen.GetSubImage(cell.Intersect(wxRect(wxPoint(0, 0), screen.GetSize()))));
          return !missingCell.empty();
        }));
        EXPECT_TRUE(hgtest::SaveScreenshot(dialog, platform::StateRoot() + "/create_catalog.png"));
        // The complete catalog's row picked with the mouse, then Create pressed.
        wxRect firstRow;
        ASSERT_TRUE(list->GetItemRect(0, firstRow));
        // Clicks 20 pixels into the row at half its height. The row's rectangle is in the list's
        // client coordinates, while the mouse needs screen ones.
        ASSERT_TRUE(hgtest::MouseAt(list->ClientToScreen(firstRow.GetPosition() + wxPoint(20, firstRow.height / 2))));
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list->GetItemState(0, wxLIST_STATE_SELECTED) != 0; }));
        {
          hgtest::DialogAnswerer answerer;
          ReadNextBoxInto(answerer, completeBox);
          EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
        }
        EXPECT_TRUE(dialog.IsShown());
        // The missing one is taken: Down to it, Return presses Create.
        ASSERT_TRUE(hgtest::FocusTopLevel("Create Catalog"));
        list->SetFocus();
        ASSERT_TRUE(hgtest::Xdotool("key Down"));
        // Down moves from row 0, picked with the mouse, to row 1. Return must wait for that, or it
        // would press Create on the complete catalog again.
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list->GetItemState(1, wxLIST_STATE_SELECTED) != 0; }));
        ASSERT_TRUE(hgtest::Xdotool("key Return"));
      },
      hgtest::ModalScript::Ending::ByInput);
  const std::optional<CatalogRunRow> chosen = AskCatalogToCreate(0, "Docs", task, tree);
  EXPECT_TRUE(script.Ran());
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->catalogName, "second.zif");
  EXPECT_EQ(chosen->backupPath, "D:\\Backups\\second.zip");
  EXPECT_EQ(chosen->state, kCatalogMissing);
  EXPECT_NE(missingCell.find("Missing"), std::string::npos) << missingCell;
  EXPECT_NE(completeBox.find("This is a completed catalog."), std::string::npos) << completeBox;
}

}  // namespace
}  // namespace harrowg9::test
