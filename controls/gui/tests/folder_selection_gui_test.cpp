// "Multiple Folders Selection" on a display: opening at the folder chosen last, ticking a whole
// drive with Shift and a click, Space on the keyboard, the refused characters of the
// specifications and Browse.
#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <filesystem>

#include "controls/choose_folder.h"
#include "controls/custom_unc_roots.h"
#include "controls/folder_selection.h"
#include "controls/gui/control_windows.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/base/drive_table.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Works the multiple folder dialog through a script while SelectMultipleFolders waits for it to
// close, then checks the returned folders and file specifications. One test uses real pointer and
// key input and compares pictures of the tick boxes; the other puts a function in place of the
// folder picker and checks Browse and the layout after a resize. Both start from a folder
// remembered in the profile, which decides the row selected at opening. Helpers turn tree rows
// into rectangles, and rectangles into pictures cut from the dialog.
constexpr char kTitle[] = "Multiple Folders Selection";

// Sets up drive D: with Archive, Work\Mail and Work\Reports, a share \\srv\docs holding x, and a
// remembered folder. Drive, share and window functions are registered outside the fixture object,
// so TearDown has to take them back for the next test.
class FolderSelectionWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key and profile name come first, because the WriteProfileString below and the dialog's
    // own reading depend on them.
    SetRegistryKey("Brindlecot");
    SetProfileName("Harrowgleam\\9.00");
    data = hgtest::MakeTempDir("data");
    for (const char* folder : {"/Work/Reports", "/Work/Mail", "/Archive"})
      std::filesystem::create_directories(data + folder);
    const std::string docs = hgtest::MakeTempDir("docs");
    std::filesystem::create_directories(docs + "/x");
    ASSERT_EQ(DeclareVirtualDrive({data, DRIVE_FIXED, "DATA"}, 'D'), 'D');
    ASSERT_TRUE(DeclareVirtualShare("\\\\srv\\docs", {docs, DRIVE_REMOTE}));
    WriteProfileString("Add", "Folder Path", "D:\\Work\\Reports");
    // This list is shared by the whole process; a root left by an earlier test would show up as an
    // extra row in the tree.
    CustomUncRoots().clear();
    InstallControlWindows();
  }
  void TearDown() override {
    SetFolderSelectionWindow({});
    SetChooseFolderWindow({});
    RemoveVirtualDrive('D');
    RemoveVirtualShare("\\\\srv\\docs");
  }

  static wxTreeCtrl& Tree(wxDialog& dialog) { return *dynamic_cast<wxTreeCtrl*>(FindDesignedControl(dialog, 1006)); }

  // Looks only at the rows directly under the hidden root, by exact text. With no match it returns
  // an invalid item, so callers check IsOk() before using it.
  static wxTreeItemId RootNamed(wxTreeCtrl& tree, const wxString& name) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(tree.GetRootItem(), cookie); item.IsOk();
         item = tree.GetNextChild(tree.GetRootItem(), cookie))
      if (tree.GetItemText(item) == name) return item;
    return {};
  }

  // The tick box of a row, in the tree's client coordinates, found as the tree's hit test
  // places it.
  static wxRect TickBoxOf(wxTreeCtrl& tree, const wxTreeItemId& item) {
    wxRect row;
    tree.GetBoundingRect(item, row, true);
    wxRect box;
    const int y = row.y + row.height / 2;
    // Walks one pixel row from the left edge to where the label starts and keeps the points that
    // hit this item's state icon. The first hit opens a box one pixel wide and later hits widen
    // it: hits from x = 20 to 35 give x 20 and width 16. Without a hit the box stays empty.
    for (int x = 0; x < row.x; ++x) {
      int flags = 0;
      if (tree.HitTest({x, y}, flags) != item || !(flags & wxTREE_HITTEST_ONITEMSTATEICON)) continue;
      if (box.IsEmpty()) box = wxRect(x, row.y, 1, row.height);
      box.width = x - box.x + 1;
    }
    return box;
  }

  // The middle of a tick box, clear of the tree's lines.
  static wxRect Middle(const wxRect& box) { return wxRect(box.GetPosition() + box.GetSize() / 2 - wxSize(4, 4), wxSize(8, 8)); }

  // Cuts a part of the tree out of a fresh screenshot of the dialog. rect comes in the tree's
  // client coordinates and is taken by value, because it is shifted to the dialog's coordinates
  // here.
  static wxImage Picture(wxDialog& dialog, wxTreeCtrl& tree, wxRect rect) {
    wxImage screen;
    EXPECT_TRUE(hgtest::CaptureScreen(dialog, screen));
    rect.Offset(tree.GetPosition() + tree.GetClientAreaOrigin());
    return screen.GetSubImage(rect.Intersect(wxRect(screen.GetSize())));
  }

  // The sizes are compared first, since std::equal reads as many bytes from the second picture as
  // the first one has.
  static bool SamePixels(const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
  }

  std::string data;
  std::shared_ptr<ScriptedPrompter> prompter =
      std::make_shared<ScriptedPrompter>([](const std::string& message) { ADD_FAILURE() << message; });
  ScopedPrompter scope{prompter};
};

TEST_F(FolderSelectionWindowTest, ShiftClickTicksADriveSpaceUnticksOneAndTheSpecificationsRefuseQuotes) {
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), kTitle);
    wxTreeCtrl& tree = Tree(dialog);
    ASSERT_TRUE(tree.GetSelection().IsOk());
    // Nothing has been clicked yet: this row is selected because the profile names
    // D:\Work\Reports.
    EXPECT_EQ(tree.GetItemText(tree.GetSelection()), "Reports");
    EXPECT_EQ(dynamic_cast<wxStaticText*>(FindDesignedControl(dialog, 171))->GetLabel(), platform::ToPosixPath("D:\\Work\\Reports"));
    EXPECT_FALSE(FindDesignedControl(dialog, 1530)->IsShown());
    const wxTreeItemId drive = RootNamed(tree, wxString::FromUTF8("DATA (" + data + ")"));
    ASSERT_TRUE(drive.IsOk());
    EXPECT_TRUE(tree.IsExpanded(drive));

    // The user reads the selected folder in its row.
    wxRect textRect;
    ASSERT_TRUE(tree.GetBoundingRect(tree.GetSelection(), textRect, true));
    const std::string shot = hgtest::Root() + "/folder_selection.png";
    ASSERT_TRUE(hgtest::SaveScreenshot(dialog, shot));
    std::printf("screenshot: %s\n", shot.c_str());
    const std::string read = hgtest::ReadText(Picture(dialog, tree, textRect).ConvertToGreyscale());
    EXPECT_NE(read.find("Reports"), std::string::npos) << "read as: " << read;

    const wxRect driveBox = TickBoxOf(tree, drive);
    ASSERT_FALSE(driveBox.IsEmpty());
    // Taken before the click, as the picture that the ticked box must differ from.
    const wxImage unticked = Picture(dialog, tree, Middle(driveBox));
    ASSERT_TRUE(hgtest::FocusTopLevel(kTitle));
    ASSERT_TRUE(hgtest::Xdotool("keydown shift"));
    // The result is kept and asserted only after Shift is released; a failed assertion here would
    // leave the key held down on the display.
    const bool clicked = hgtest::MouseAt(tree.ClientToScreen(driveBox.GetPosition() + wxSize(driveBox.width / 2, driveBox.height / 2)));
    ASSERT_TRUE(hgtest::Xdotool("keyup shift"));
    ASSERT_TRUE(clicked);
    const wxTreeItemId archive = [&] {
      wxTreeItemIdValue cookie;
      return tree.GetFirstChild(drive, cookie);
    }();
    // State 1 is ticked and 0 is unticked. Waiting for the drive and its first child together
    // shows that the tick has reached the folders below.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree.GetItemState(drive) == 1 && archive.IsOk() && tree.GetItemState(archive) == 1; }));
    const wxImage ticked = Picture(dialog, tree, Middle(driveBox));
    // The item state alone does not show what is drawn, so the boxes are compared as pictures:
    // changed from before, and the same for drive and child.
    EXPECT_FALSE(SamePixels(unticked, ticked));
    const wxImage tickedArchive = Picture(dialog, tree, Middle(TickBoxOf(tree, archive)));
    EXPECT_TRUE(SamePixels(ticked, tickedArchive));

    // Space on the selected row flips its tick alone.
    ASSERT_TRUE(hgtest::FocusTopLevel(kTitle));
    tree.SetFocus();
    ASSERT_TRUE(hgtest::Xdotool("key space"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree.GetItemState(tree.GetSelection()) == 0; }));
    EXPECT_EQ(tree.GetItemState(drive), 1);

    auto* specs = dynamic_cast<wxTextCtrl*>(FindDesignedControl(dialog, 1005));
    EXPECT_EQ(specs->GetValue(), "*.*");
    specs->SetFocus();
    specs->SelectAll();
    // The selected "*.*" is replaced by the first character, and the quote is dropped on the way
    // in: *.doc;"x arrives as *.doc;x.
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 '*.doc;\"x'"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return specs->GetValue() == "*.doc;x"; }));
    ASSERT_TRUE(hgtest::Xdotool("key Return"));
  }, hgtest::ModalScript::Ending::ByInput);
  const std::optional<FolderSelection> chosen = SelectMultipleFolders({0, "*.*", false});
  EXPECT_FALSE(script.LeftOpen());
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->fileSpecs, "*.doc;x");
  // Each ticked folder is listed, parents before children. D:\Work\Reports is missing because
  // Space unticked it, while its ticked parents stay.
  EXPECT_EQ(chosen->folders, (std::vector<std::string>{"D:\\", "D:\\Archive", "D:\\Work", "D:\\Work\\Mail"}));
}

TEST_F(FolderSelectionWindowTest, BrowsingToAShareAddsItsRootOnceAndSelectsTheFolder) {
  std::string startedAt;
  // Answers Browse without opening a second dialog and notes the start folder of each request.
  SetChooseFolderWindow([&](const ChooseFolderRequest& request) {
    EXPECT_EQ(request.title, "Folder");
    EXPECT_FALSE(request.createMode);
    startedAt = request.startFolder;
    return std::string("\\\\srv\\docs\\x");
  });
  hgtest::ModalScript script([&](wxDialog& dialog) {
    wxTreeCtrl& tree = Tree(dialog);
    std::size_t roots = 0;
    // The first round adds the share as a root and counts the roots; the second browses to the
    // same folder, and the count must not grow.
    for (int round = 0; round < 2; ++round) {
      EXPECT_TRUE(hgtest::PressControl(dialog, 176));
      if (round == 0) roots = tree.GetChildrenCount(tree.GetRootItem(), false);
      EXPECT_EQ(tree.GetItemText(tree.GetSelection()), "x");
      EXPECT_EQ(tree.GetItemText(tree.GetItemParent(tree.GetSelection())), "\\\\srv\\docs");
      EXPECT_EQ(tree.GetItemParent(tree.GetItemParent(tree.GetSelection())), tree.GetRootItem());
    }
    // This comes from the second request: Browse starts at the folder that the first round
    // selected.
    EXPECT_EQ(startedAt, "\\\\srv\\docs\\x");
    EXPECT_EQ(tree.GetChildrenCount(tree.GetRootItem(), false), roots);

    // Resized, the buttons keep to the corner and the tree takes the room, 7 dialog units apart.
    EXPECT_EQ(dialog.GetMinClientSize(), DialogSizeToPixels(dialog, 200, 220));
    dialog.SetClientSize(DialogSizeToPixels(dialog, 300, 280));
    const wxSize client = dialog.GetClientSize();
    const wxSize margin = DialogSizeToPixels(dialog, 7, 7);
    const wxRect cancel = FindDesignedControl(dialog, IDCANCEL)->GetRect();
    // GetRight() and GetBottom() give the last pixel inside a rectangle, so 1 is added to get its
    // edge: x 10 and width 50 give 59, and the edge is at 60.
    EXPECT_EQ(cancel.GetRight() + 1, client.x - margin.x);
    EXPECT_EQ(cancel.GetBottom() + 1, client.y - margin.y);
    EXPECT_EQ(FindDesignedControl(dialog, 176)->GetRect().GetRight(), cancel.GetRight());
    const wxRect path = FindDesignedControl(dialog, 171)->GetRect();
    EXPECT_EQ(path.GetBottom() + 1, FindDesignedControl(dialog, IDOK)->GetRect().GetTop() - margin.y);
    EXPECT_EQ(tree.GetRect().GetLeft(), margin.x);
    EXPECT_EQ(tree.GetRect().GetRight(), cancel.GetRight());
    EXPECT_EQ(tree.GetRect().GetBottom() + 1, path.GetTop() - margin.y);
    EXPECT_EQ(tree.GetItemText(tree.GetLastChild(tree.GetRootItem())), "\\\\srv\\docs");
    EXPECT_TRUE(hgtest::PressControl(dialog, IDCANCEL));
  });
  EXPECT_EQ(SelectMultipleFolders({0, "*.*", false}), std::nullopt);
  EXPECT_TRUE(script.Ran());
  // The folder reached by Browse is remembered even though the dialog was cancelled.
  EXPECT_EQ(GetProfileString("Add", "Folder Path"), "\\\\srv\\docs\\x");
}

}  // namespace
}  // namespace harrowg9
