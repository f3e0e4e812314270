// The folder picker on a display, over the test's own virtual drives: the places as the desktop's
// chooser lists them, a field to type a path in.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <cstdio>
#include <filesystem>

#include "controls/browse_for_folder.h"
#include "hgtest/test_root.h"
#include "platform/base/drive_table.h"
#include "platform/base/string_table.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/process/shell_special_folders.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Gives each test two drives backed by fresh temporary folders, D: removable and E: fixed, so a
// chosen path can be checked in both forms: the folder on disk and the drive-letter path that
// BrowseForFolder returns.
class FolderPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stick = hgtest::MakeTempDir("stick");
    std::filesystem::create_directory(stick + "/Photos");
    // The link's target is a real folder on the same drive, so a refusal can only come from its
    // being a link, not from a missing target.
    std::filesystem::create_directory_symlink(stick + "/Photos", stick + "/Link");
    // Must not show up in the tree; the exact list of children in the first test checks that.
    std::filesystem::create_directory(stick + "/.hidden");
    ASSERT_EQ(DeclareVirtualDrive({stick, DRIVE_REMOVABLE, "STICK"}, 'D'), 'D');
    data = hgtest::MakeTempDir("data");
    ASSERT_EQ(DeclareVirtualDrive({data, DRIVE_FIXED, "DATA"}, 'E'), 'E');
  }
  void TearDown() override {
    // The declarations are made outside the fixture object, so they are taken back here for the
    // next test to declare the same letters again.
    RemoveVirtualDrive('D');
    RemoveVirtualDrive('E');
  }

  // Searches direct children only and throws when there is no tree, so a changed dialog structure
  // stops the script with a clear reason instead of a null pointer.
  static wxTreeCtrl& Tree(wxDialog& dialog) {
    for (wxWindow* child : dialog.GetChildren())
      if (auto* tree = dynamic_cast<wxTreeCtrl*>(child)) return *tree;
    throw std::logic_error("the picker has no tree");
  }
  // Compares the whole item text and returns an invalid item when nothing matches.
  static wxTreeItemId Child(wxTreeCtrl& tree, const wxTreeItemId& parent, const wxString& text) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk(); child = tree.GetNextChild(parent, cookie))
      if (tree.GetItemText(child) == text) return child;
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
  static wxTextCtrl& Field(wxDialog& dialog) {
    for (wxWindow* child : dialog.GetChildren())
      if (auto* field = dynamic_cast<wxTextCtrl*>(child)) return *field;
    throw std::logic_error("the picker has no field");
  }

  std::string stick;
  std::string data;
  // Starts with text so that the cancel test can tell a cleared buffer from an untouched one.
  char buffer[518] = "old";
};

// The script is set up before BrowseForFolder because that call blocks while the dialog is open;
// the lambda drives the dialog meanwhile, and the result is checked after it returns.
TEST_F(FolderPickerTest, ThePlacesLeadToTheVolumesAndALinkToAFolderCannotBeChosen) {
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Select Drive");
    wxTreeCtrl& tree = Tree(dialog);
    const wxTreeItemId places = tree.GetRootItem();
    const std::vector<wxString> listed = Children(tree, places);
    // The home first, "/" and the volumes by label and mount point: no drive letter anywhere.
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front(), "Home");
    for (const wxString& name : {wxString("/"), wxString("STICK (" + stick + ")"), wxString("DATA (" + data + ")")})
      EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
    // A colon would give away a drive letter such as "D:".
    for (const wxString& name : listed) EXPECT_EQ(name.find(':'), wxString::npos) << name;
    // Nothing chosen yet.
    EXPECT_FALSE(OkEnabled(dialog));
    const std::string shot = hgtest::Root() + "/folder_picker.png";
    EXPECT_TRUE(hgtest::SaveScreenshot(dialog, shot));
    std::printf("screenshot: %s\n", shot.c_str());

    const wxTreeItemId volume = Child(tree, places, "STICK (" + stick + ")");
    tree.SelectItem(volume);
    EXPECT_TRUE(OkEnabled(dialog));
    EXPECT_EQ(Field(dialog).GetValue(), stick);
    tree.Expand(volume);
    // The comparison is exact, order included: the link is listed although it cannot be chosen,
    // and ".hidden" is absent.
    EXPECT_EQ(Children(tree, volume), (std::vector<wxString>{"Link", "Photos"}));
    tree.SelectItem(Child(tree, volume, "Link"));
    EXPECT_FALSE(OkEnabled(dialog));
    // Selecting a real folder after the link shows that OK comes back and does not stay disabled.
    tree.SelectItem(Child(tree, volume, "Photos"));
    EXPECT_TRUE(OkEnabled(dialog));
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  ASSERT_TRUE(BrowseForFolder(0, "", CSIDL_DRIVES, LoadResString(44061).c_str(), buffer, sizeof buffer));
  // The chosen folder is stick + "/Photos" on disk; the result swaps the mount point for D: and
  // the slash for a backslash.
  EXPECT_STREQ(buffer, "D:\\Photos");
  EXPECT_FALSE(script.LeftOpen());
}

// A folder typed in the field as the desktop shows paths is the one chosen; a typed path that is
// no folder cannot be.
TEST_F(FolderPickerTest, AFolderTypedInTheFieldIsChosen) {
  std::filesystem::create_directory(data + "/Restored");
  hgtest::ModalScript script([&](wxDialog& dialog) {
    wxTextCtrl& field = Field(dialog);
    // xdotool sends keys to whatever has the focus, so the dialog must be active and the field
    // focused before typing starts.
    ASSERT_TRUE(hgtest::FocusTopLevel("Select Drive"));
    field.SetFocus();
    field.ChangeValue("");
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 '" + data + "/Missing'"));
    // The keys arrive as events after xdotool has sent them, so OK is checked only once the whole
    // path stands in the field.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return field.GetValue() == data + "/Missing"; }));
    EXPECT_FALSE(OkEnabled(dialog));
    field.ChangeValue("");
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 '" + data + "/Restored'"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return field.GetValue() == data + "/Restored"; }));
    EXPECT_TRUE(OkEnabled(dialog));
    // Return from the keyboard accepts the typed folder, so no control is pressed here and the
    // script is told that input ends the dialog.
    ASSERT_TRUE(hgtest::Xdotool("key Return"));
  }, hgtest::ModalScript::Ending::ByInput);
  ASSERT_TRUE(BrowseForFolder(0, "", CSIDL_DRIVES, LoadResString(44061).c_str(), buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "E:\\Restored");
  EXPECT_FALSE(script.LeftOpen());
}

// Cancelling must overwrite the caller's buffer too: "old" becomes "".
TEST_F(FolderPickerTest, CancelGivesFalseAndAnEmptyBuffer) {
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Please select a folder.");
    EXPECT_TRUE(hgtest::PressControl(dialog, IDCANCEL));
  });
  EXPECT_FALSE(BrowseForFolder(0, "", CSIDL_DESKTOP, LoadResString(44107).c_str(), buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
  // Shows that the false result came from a dialog that really opened, not from a call that failed
  // before showing one.
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
}

// The start path is given as "d:\photos" while the folder is named "Photos": the selection must
// match regardless of case, and OK without any further choice returns the spelling on disk,
// "D:\Photos".
TEST_F(FolderPickerTest, TheStartFolderIsSelected) {
  hgtest::ModalScript script([&](wxDialog& dialog) {
    wxTreeCtrl& tree = Tree(dialog);
    EXPECT_EQ(tree.GetItemText(tree.GetSelection()), "Photos");
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  ASSERT_TRUE(BrowseForFolder(0, "d:\\photos", -1, "", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "D:\\Photos");
}

}  // namespace
}  // namespace harrowg9
