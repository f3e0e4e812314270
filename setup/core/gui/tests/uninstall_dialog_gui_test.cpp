// The uninstaller's dialog as a user meets it: read back from the screen, the install folder in
// its edit in POSIX form, "&UnInstall" clicked through the X server removes the installation and keeps the
// user's file with a message naming the folder, Escape changes nothing.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "common/registry_helpers.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/ui/message_box.h"
#include "setup/core/gui/uninstall_dialog.h"

namespace fs = std::filesystem;

namespace setup {
namespace {

std::set<std::string> Tree(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(fs::relative(entry.path(), folder));
  return names;
}

struct Installation {
  std::string folder = hgtest::MakeTempDir("programs");
  RemovalOptions options;
  Installation() {
    for (const char* name : {"Harrowg9", "hgmSche", "lanvik32.so", "hg-task", "setup"})
      hgtest::WriteFile(folder + "/" + name, "x");
    fs::create_directory(folder + "/templates");
    hgtest::WriteFile(folder + "/templates/daily.hgt", "x");
    options.installFolder = platform::ToWindowsPath(folder);
    options.uninstallerPath = folder + "/setup";
    options.roundMilliseconds = 200;
    WriteRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path", options.installFolder);
  }
};

wxPoint CentreOf(wxWindow& window) {
  const wxSize size = window.GetSize();
  return window.GetScreenPosition() + wxPoint(size.x / 2, size.y / 2);
}

TEST(UninstallDialog, UnInstallRemovesTheProgramsAndKeepsTheUsersFile) {
  Installation install;
  hgtest::WriteFile(install.folder + "/notes.txt", "mine");
  std::string screenText, folderShown;
  std::optional<hgtest::DialogAnswerer> answerer;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), kUninstallCaption);
    folderShown = static_cast<wxTextCtrl*>(platform::FindDesignedControl(dialog, kFolderEditId))->GetValue().utf8_string();
    wxImage shot;
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::CaptureScreen(dialog, shot); }));
    EXPECT_TRUE(hgtest::SaveScreenshot(dialog, hgtest::Root() + "/uninstall_dialog.png"));
    screenText = hgtest::ReadText(shot);
    // The dialog ends by itself once the removal is done: nothing waits inside its loop. The
    // answerer comes after this dialog opened, for the message box only.
    answerer.emplace();
    answerer->Press({platform::IDOK});
    ASSERT_TRUE(hgtest::MouseAt(CentreOf(*platform::FindDesignedControl(dialog, platform::IDOK))));
  }, hgtest::ModalScript::Ending::ByInput);
  EXPECT_EQ(RunUninstallDialog(install.options), platform::IDOK);
  ASSERT_TRUE(answerer);
  const std::vector<hgtest::DialogAnswerer::Seen> boxes = answerer->Dialogs();
  EXPECT_TRUE(script.Ran());
  // The folder as a person checks it: in POSIX form, in the dialog and in the box alike.
  EXPECT_EQ(folderShown, install.folder);
  EXPECT_NE(screenText.find("will be uninstalled from the following folder"), std::string::npos) << screenText;
  EXPECT_NE(screenText.find(fs::path(install.folder).filename().string()), std::string::npos) << screenText;
  ASSERT_EQ(boxes.size(), 1u);
  // The box wraps its text where the words' widths fall, which the temp folder's name shifts.
  std::string boxText = boxes[0].texts;
  std::replace(boxText.begin(), boxText.end(), '\n', ' ');
  EXPECT_NE(boxText.find(install.folder + " is not removed"), std::string::npos) << boxText;
  EXPECT_NE(boxText.find("user created files"), std::string::npos) << boxText;
  // The uninstaller's own file goes once this process, which stands in for it, has ended.
  EXPECT_EQ(Tree(install.folder), (std::set<std::string>{"notes.txt", "setup"}));
  EXPECT_EQ(ReadRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path"), "");
}

TEST(UninstallDialog, EscapeRemovesNothing) {
  Installation install;
  const std::set<std::string> before = Tree(install.folder);
  hgtest::ModalScript script([&](wxDialog& dialog) {
    ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
    ASSERT_TRUE(hgtest::Xdotool("key Escape"));
  }, hgtest::ModalScript::Ending::ByInput);
  EXPECT_EQ(RunUninstallDialog(install.options), platform::IDCANCEL);
  EXPECT_EQ(Tree(install.folder), before);
  EXPECT_EQ(ReadRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path"), install.options.installFolder);
}

}  // namespace
}  // namespace setup
