// "Burn Backup onto CD/DVD" through our own kit, on a display: the burn window opened from the
// main thread waits for the user, who answers it with the keyboard.
#include <gtest/gtest.h>

#include <wx/button.h>

#include "harrowg9/backupsets/tests/catalog_command_fixture.h"
#include "harrowg9/backupsets/transfer_backup_set.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/disc/gui/kit_burn_dialog.h"
#include "harrowg9/disc/kit_burn_window.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/media_types.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"

namespace harrowg9::test {
namespace {

// Gives the test an emulated DVD writer as drive E, the front end's disc queries and the kit's
// burn dialog, so that a transfer in burn mode opens a real window. TearDown takes the three away
// in the opposite order.
class BurnBackupWindow : public CatalogCommandTest {
 protected:
  void SetUp() override {
    CatalogCommandTest::SetUp();
    // A skip here comes before anything is declared, yet TearDown still runs. That is why it tests
    // previousQueries_ and recorder_ before undoing them.
    if (!hgtest::HaveProgram("xdotool") || !hgtest::HaveProgram("tesseract") || !hgtest::HaveProgram("xorriso"))
      GTEST_SKIP() << "xdotool, tesseract and xorriso are needed";
    WindowsMajorVersion = 6;
    Imapi2Present = 1;
    UseDiscWriterServer = 0;
    platform::EmulatedRecorder writer;
    writer.letter = 'E';
    writer.product = "DESK WRITER";
    ASSERT_EQ(platform::DeclareEmulatedRecorder(writer, &recorder_), platform::kDiscOk);
    previousQueries_ = SetCurrentDiscQueries(std::make_shared<DiscFrontEndQueries>());
    SetKitBurnWindowFactory(OpenKitBurnDialog);
  }
  void TearDown() override {
    SetKitBurnWindowFactory({});
    if (previousQueries_) SetCurrentDiscQueries(previousQueries_);
    if (!recorder_.empty()) platform::RemoveEmulatedRecorder(recorder_);
    CatalogCommandTest::TearDown();
  }
  // Puts a fresh rewritable disc in the emulated writer and gives back its image path, from which
  // DiscFiles later lists what was burnt.
  std::string InsertBlankDisc(const std::string& name) {
    const std::string medium = posixFolder_ + "/" + name;
    EXPECT_EQ(platform::DeclareEmulatedMedium(medium, {.type = platform::kMediaDvdPlusRw}), platform::kDiscOk);
    EXPECT_EQ(platform::InsertEmulatedMedium(recorder_, medium), platform::kDiscOk);
    return medium;
  }
  // Lists the files on the disc image, one path a line. The quotes around xorriso's names are
  // stripped and the lines sorted, so a burnt disc compares equal to "/a.txt\n/b.bin\n" and a
  // blank one to "".
  static std::string DiscFiles(const std::string& medium) {
    return hgtest::ShellOutput("xorriso -indev " + hgtest::ShellQuote(medium) +
                               " -find / -type f 2>/dev/null | tr -d \"'\" | sort");
  }

  std::string recorder_;
  std::shared_ptr<DiscQueries> previousQueries_;
};

// Escape closes the waiting window with nothing burnt; Return presses Burn, the default button.
TEST_F(BurnBackupWindow, TheWindowWaitsForTheUsersKey) {
  WriteTask("Docs", Changed([](CTaskJob& job) { job.m_nArchiveFormat = 2; }, 1, Windows("Copies")));
  Run("Docs");
  struct Case {
    const char* key;
    const char* files;
  };
  for (const Case c : {Case{"Escape", ""}, Case{"Return", "/a.txt\n/b.bin\n"}}) {
    SCOPED_TRACE(c.key);
    const std::string disc = InsertBlankDisc(std::string(c.key) + ".iso");
    prompter_->AnswerMessageBox(platform::IDNO, "Do you want to keep the folder structure?");
    // Only the Return case has files to expect, so only it queues an answer for the closing box.
    // An answer left over would fail the PendingAnswers check below.
    if (*c.files != '\0') prompter_->AnswerMessageBox(platform::IDOK, "Burn backup done.");
    std::string read;
    // Set up before TransferBackupSet, because that call does not come back until the burn window
    // has closed.
    hgtest::ModalScript script(
        [&](wxDialog& dialog) {
          EXPECT_EQ(dialog.GetTitle(), "Burn CD/DVD");
          // The screen is read and the key sent only once control 1009 is enabled; before that the
          // window is not ready for the user.
          ASSERT_TRUE(hgtest::RunEventsUntil([&] { return platform::FindDesignedControl(dialog, 1009)->IsEnabled(); }));
          wxImage shot;
          ASSERT_TRUE(hgtest::CaptureScreen(dialog, shot));
          read = hgtest::ReadText(shot);
          // xdotool's key goes to whichever window has the focus, so the burn window must have it
          // first.
          ASSERT_TRUE(hgtest::FocusTopLevel("Burn CD/DVD"));
          ASSERT_TRUE(hgtest::Xdotool(std::string("key ") + c.key));
        },
        hgtest::ModalScript::Ending::ByInput);
    TransferBackupSet(tree_, 0, CatalogItem("Docs", "Docs.zif"), TaskItem("Docs"), TransferMode::kBurn);
    EXPECT_TRUE(script.Ran());
    EXPECT_FALSE(script.LeftOpen());
    EXPECT_NE(read.find("DESK WRITER"), std::string::npos) << read;
    EXPECT_NE(read.find("a.txt"), std::string::npos) << read;
    EXPECT_EQ(DiscFiles(disc), c.files);
    EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  }
}

}  // namespace
}  // namespace harrowg9::test
