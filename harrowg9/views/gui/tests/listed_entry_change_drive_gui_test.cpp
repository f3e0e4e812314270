// Extracting a listed entry whose disc is not in the drive, on a display: the disc prompt offers
// Change Drive, the user picks it and names the drive with the keyboard, and the entry comes from
// there.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/textctrl.h>

#include <optional>

#include "controls/backup_drive_question.h"
#include "controls/gui/control_windows.h"
#include "harrowg9/disc/cd_prompt.h"
#include "harrowg9/tasks/task_script_writer.h"
#include "harrowg9/views/listed_entry_extract.h"
#include "harrowg9/views/tests/list_view_fixture.h"
#include "hgtest/test_root.h"
#include "platform/base/drive_table.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/wx_prompter.h"

namespace harrowg9 {
namespace {

// Runs one extraction against two virtual drives: the one named in the task's script, whose folder
// stays empty, and a second one that holds the file. The dialogs block the extraction call, so two
// nested modal scripts act as the user: the first works the disc prompt and sets up the second
// just before the key press that brings up the drive dialog. Both leave what they saw in the
// test's locals, which are checked once the extraction has returned.
constexpr int kEjectButton = 4, kCloseDoorButton = 8834;

class ListedEntryChangeDriveGui : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    if (!hgtest::HaveProgram("xdotool") || !hgtest::HaveProgram("tesseract"))
      GTEST_SKIP() << "xdotool and tesseract drive and read the prompts";
    InstallControlWindows();
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a skip in SetUp, so this also runs when no windows were
    // installed and no drive was declared.
    SetBackupDriveWindow({});
    for (const char drive : drives_) platform::RemoveVirtualDrive(drive);
    test::TaskTreeTest::TearDown();
  }
  char Drive(const std::string& folder, platform::UINT type) {
    const char drive = platform::DeclareVirtualDrive({.folder = folder, .type = type});
    // Zero means that no drive was declared; it is kept out of the list TearDown removes, and the
    // test asserts on it.
    if (drive != 0) drives_.push_back(drive);
    return drive;
  }

  std::vector<char> drives_;
  platform::WxPrompter wxPrompter_;
  // The fixture owns the prompter, so the shared pointer's deleter does nothing. Declared after
  // wxPrompter_, this member is destroyed first and never outlives what it points to.
  platform::ScopedPrompter shown_{std::shared_ptr<platform::Prompter>(&wxPrompter_, [](platform::Prompter*) {})};
};

TEST_F(ListedEntryChangeDriveGui, ChangeDriveTakesTheEntryFromTheDriveTheUserTypes) {
  const char disc = Drive(hgtest::MakeTempDir("disc"), platform::DRIVE_CDROM);
  const std::string otherFolder = hgtest::MakeTempDir("other");
  // The file lies under the same \Set path as on the disc's drive, so only the drive letter
  // differs. Its text is 21 bytes long, the size given in the listing below.
  hgtest::WriteFile(otherFolder + "/Set/docs/a.txt", "from the other drive\n");
  const char other = Drive(otherFolder, platform::DRIVE_REMOVABLE);
  ASSERT_NE(disc, 0);
  ASSERT_NE(other, 0);
  const std::string set = std::string(1, disc) + ":\\Set";
  CTaskJob job;
  job.Reset();
  job.CreatePages();
  job.m_strSources = "\"C:\\Data\"";
  job.m_nArchiveFormat = 2;
  job.m_strVolumeLabel = "HGM";
  ASSERT_EQ(WriteTaskScript(MakeTaskScriptPath("Disc"), job, set), 1);
  auto listing = test::MakeEntryListing({{"docs\\a.txt", 21}}, set);
  listing->archiveType = 12;
  listing->runCounter1 = 0;

  std::string prompt, typed;
  bool doorButtons = false;
  // Filled inside the first callback but declared out here, so that it outlives that callback and
  // can be questioned at the end.
  std::optional<hgtest::ModalScript> driveDialog;
  hgtest::ModalScript discPrompt(
      [&](wxDialog& dialog) {
        wxImage shot;
        ASSERT_TRUE(hgtest::CaptureScreen(dialog, shot));
        prompt = hgtest::ReadText(shot);
        doorButtons = platform::FindDesignedControl(dialog, kEjectButton) != nullptr &&
                      platform::FindDesignedControl(dialog, kCloseDoorButton) != nullptr;
        wxWindow* changeDrive = platform::FindDesignedControl(dialog, kChangeDriveAnswer);
        ASSERT_NE(changeDrive, nullptr);
        ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
        // Tab to "Change Drive", then press it with the space bar.
        for (int step = 0; step < 10 && wxWindow::FindFocus() != changeDrive; ++step) {
          // The focus before the key is remembered, so the wait ends as soon as Tab has moved it;
          // otherwise the next check could see the old control.
          wxWindow* focused = wxWindow::FindFocus();
          ASSERT_TRUE(hgtest::Xdotool("key Tab"));
          hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() != focused; });
        }
        ASSERT_EQ(wxWindow::FindFocus(), changeDrive);
        // Must exist before the space bar is pressed, as that key opens the dialog it answers.
        driveDialog.emplace(
            [&](wxDialog& entry) {
              EXPECT_EQ(entry.GetTitle(), "Enter Backup Drive");
              ASSERT_TRUE(hgtest::FocusTopLevel("Enter Backup Drive"));
              ASSERT_TRUE(hgtest::Xdotool(std::string("type ") + other + ":"));
              auto* edit = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
              ASSERT_NE(edit, nullptr);
              // The typed keys arrive through the event loop, so wait for both characters, the
              // letter and the colon, before reading the box.
              ASSERT_TRUE(hgtest::RunEventsUntil([&] { return edit->GetValue().size() == 2; }));
              typed = edit->GetValue().utf8_string();
              ASSERT_TRUE(hgtest::Xdotool("key Return"));
            },
            hgtest::ModalScript::Ending::ByInput);
        ASSERT_TRUE(hgtest::Xdotool("key space"));
      },
      hgtest::ModalScript::Ending::ByInput);
  const std::string destination = platform::ToWindowsPath(hgtest::MakeTempDir("dest"));
  // The entry's docs folder is not repeated under the destination: docs\a.txt lands as a.txt.
  EXPECT_EQ(ExtractListItemTo("Disc", destination, set, *listing, 0, 0, true), destination + "\\a.txt");
  // A failed ASSERT in a callback leaves only that callback, so the test itself checks that each
  // script ran and its dialog was closed by input.
  EXPECT_TRUE(discPrompt.Ran());
  EXPECT_FALSE(discPrompt.LeftOpen());
  ASSERT_TRUE(driveDialog);
  EXPECT_TRUE(driveDialog->Ran());
  EXPECT_FALSE(driveDialog->LeftOpen());
  // Where the lines break depends on the path's length; the label's two words may fall apart.
  EXPECT_NE(prompt.find("Please insert the disc 1 (volume HGM"), std::string::npos) << prompt;
  EXPECT_NE(prompt.find("000)"), std::string::npos) << prompt;
  EXPECT_TRUE(doorButtons);
  EXPECT_EQ(typed, std::string(1, other) + ":");
  EXPECT_EQ(hgtest::ReadFile(platform::ToPosixPath(destination + "\\a.txt")), "from the other drive\n");
}

}  // namespace
}  // namespace harrowg9
