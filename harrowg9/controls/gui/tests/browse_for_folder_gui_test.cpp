// The folder picker on a display, over the test's own virtual drives.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/treectrl.h>

#include <filesystem>

#include "harrowg9/controls/browse_for_folder.h"
#include "hgtest/test_root.h"
#include "platform/base/drive_table.h"
#include "platform/base/string_table.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/process/shell_special_folders.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Gives each test two virtual drives on temporary folders and removes the drives afterwards. D: is
// removable and holds a folder, a link to that folder and a dot folder; E: is fixed and has
// nothing put in it. The static helpers reach into the open picker by control type or item text.
class FolderPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string stick = hgtest::MakeTempDir("stick");
    std::filesystem::create_directory(stick + "/Photos");
    std::filesystem::create_directory_symlink(stick + "/Photos", stick + "/Link");
    std::filesystem::create_directory(stick + "/.hidden");
    ASSERT_EQ(DeclareVirtualDrive({stick, DRIVE_REMOVABLE, "STICK"}, 'D'), 'D');
    ASSERT_EQ(DeclareVirtualDrive({hgtest::MakeTempDir("data"), DRIVE_FIXED, "DATA"}, 'E'), 'E');
  }
  void TearDown() override {
    RemoveVirtualDrive('D');
    RemoveVirtualDrive('E');
  }

  static wxTreeCtrl& Tree(wxDialog& dialog) {
    for (wxWindow* child : dialog.GetChildren())
      if (auto* tree = dynamic_cast<wxTreeCtrl*>(child)) return *tree;
    // Throwing names the cause at once, where a null tree would have to be checked by each caller.
    throw std::logic_error("the picker has no tree");
  }
  static wxTreeItemId Child(wxTreeCtrl& tree, const wxTreeItemId& parent, const wxString& text) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk(); child = tree.GetNextChild(parent, cookie))
      if (tree.GetItemText(child) == text) return child;
    // An invalid item stands for "no such child".
    return {};
  }
  static std::vector<wxString> Children(wxTreeCtrl& tree, const wxTreeItemId& parent) {
    std::vector<wxString> texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk(); child = tree.GetNextChild(parent, cookie))
      texts.push_back(tree.GetItemText(child));
    return texts;
  }
  static bool OkEnabled(wxDialog& dialog) { return FindDesignedControl(dialog, IDOK)->IsEnabled(); }

  // Starts with text so that a test can tell an emptied buffer from one that was left untouched.
  char buffer[518] = "old";
};

TEST_F(FolderPickerTest, TheDriveListHoldsTheVirtualDrivesAndALinkToAFolderCannotBeChosen) {
  // The script must exist before BrowseForFolder is called, because that call does not return
  // until the dialog has ended.
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Select Drive");
    wxTreeCtrl& tree = Tree(dialog);
    const wxTreeItemId drives = tree.GetRootItem();
    const std::vector<wxString> listed = Children(tree, drives);
    // The machine may list other drives as well, so only the presence of these two is checked.
    EXPECT_NE(std::find(listed.begin(), listed.end(), "STICK (D:)"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "DATA (E:)"), listed.end());
    // The drive list itself is no folder.
    EXPECT_FALSE(OkEnabled(dialog));

    const wxTreeItemId stick = Child(tree, drives, "STICK (D:)");
    tree.SelectItem(stick);
    EXPECT_TRUE(OkEnabled(dialog));
    tree.Expand(stick);
    // An exact comparison: the link and the folder appear in name order, and ".hidden" does not
    // appear.
    EXPECT_EQ(Children(tree, stick), (std::vector<wxString>{"Link", "Photos"}));
    tree.SelectItem(Child(tree, stick, "Link"));
    // The button was enabled for the drive and is enabled again for "Photos", so this shows it
    // following the selection in both directions.
    EXPECT_FALSE(OkEnabled(dialog));
    tree.SelectItem(Child(tree, stick, "Photos"));
    EXPECT_TRUE(OkEnabled(dialog));
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  ASSERT_TRUE(BrowseForFolder(0, "", CSIDL_DRIVES, LoadResString(44061).c_str(), buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "D:\\Photos");
  EXPECT_FALSE(script.LeftOpen());
}

TEST_F(FolderPickerTest, CancelGivesFalseAndAnEmptyBuffer) {
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Please select a folder.");
    EXPECT_TRUE(hgtest::PressControl(dialog, IDCANCEL));
  });
  EXPECT_FALSE(BrowseForFolder(0, "", CSIDL_DESKTOP, LoadResString(44107).c_str(), buffer, sizeof buffer));
  // The "old" text must be gone, so a caller that ignores the result does not read a stale folder.
  EXPECT_STREQ(buffer, "");
  // Without this check, a call that returned false before opening a dialog would pass as well.
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
}

TEST_F(FolderPickerTest, TheStartFolderIsSelected) {
  hgtest::ModalScript script([&](wxDialog& dialog) {
    wxTreeCtrl& tree = Tree(dialog);
    EXPECT_EQ(tree.GetItemText(tree.GetSelection()), "Photos");
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  // The start path is in lower case while the result has the folder's own spelling, so the match
  // must ignore case and the answer must not simply echo the input.
  ASSERT_TRUE(BrowseForFolder(0, "d:\\photos", -1, "", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "D:\\Photos");
}

}  // namespace
}  // namespace harrowg9
