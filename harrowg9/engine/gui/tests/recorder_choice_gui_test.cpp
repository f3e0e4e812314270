// A disc backup whose task names no recorder, on a machine with two: the run asks for the drive
// in its own window, the user picks the second with the keyboard, and the backup is burnt there.
#include <gtest/gtest.h>

#include <wx/choice.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/core/process_state.h"
#include "harrowg9/disc/disc_command_dialogs.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/disc/gui/disc_dialog_windows.h"
#include "harrowg9/disc/kit_burn_window.h"
#include "harrowg9/engine/tests/backup_run_fixture.h"
#include "hgtest/test_root.h"
#include "platform/base/state_root.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/media_types.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9::test {
namespace {

using namespace std::chrono_literals;

constexpr int kDriveList = 1008;

// Runs a backup against two emulated recorders, E and F, each holding its own disc image, with the
// real drive dialog installed. SetUp fills recorders_ in that order, so recorders_.back() is F's
// id; the tests judge by what ends up in each image.
class RecorderChoiceTest : public BackupRunTest {
 protected:
  void SetUp() override {
    BackupRunTest::SetUp();
    // GTEST_SKIP returns from SetUp here, before any recorder is declared; googletest then leaves
    // out the test body but still calls TearDown.
    if (!hgtest::HaveProgram("xdotool") || !hgtest::HaveProgram("tesseract") || !hgtest::HaveProgram("xorriso"))
      GTEST_SKIP() << "xdotool, tesseract and xorriso are needed";
    WindowsMajorVersion = 6;
    UseDiscWriterServer = 0;
    for (const char letter : {'E', 'F'}) {
      platform::EmulatedRecorder writer;
      writer.letter = letter;
      // Gives "WRITER E" and "WRITER F": differing names let the text read from the screen tell
      // which drive is selected.
      writer.product = std::string("WRITER ") + letter;
      std::string id;
      ASSERT_EQ(platform::DeclareEmulatedRecorder(writer, &id), platform::kDiscOk);
      const std::string medium = posixFolder_ + "/disc" + letter + ".iso";
      ASSERT_EQ(platform::DeclareEmulatedMedium(medium, {.type = platform::kMediaDvdPlusRw}), platform::kDiscOk);
      ASSERT_EQ(platform::InsertEmulatedMedium(id, medium), platform::kDiscOk);
      recorders_.push_back(id);
    }
    // The call hands back the queries that were current, which TearDown needs to put them back.
    previousQueries_ = SetCurrentDiscQueries(std::make_shared<DiscFrontEndQueries>());
    InstallDiscDialogWindows();
    // The kit's burn runs without its window: only the drive choice is on screen.
    SetKitBurnWindowFactory({});
  }
  void TearDown() override {
    SetDiscCommandDialogs({});
    // Null when SetUp skipped or failed before the swap; nothing was replaced then.
    if (previousQueries_) SetCurrentDiscQueries(previousQueries_);
    for (const std::string& id : recorders_) platform::RemoveEmulatedRecorder(id);
    BackupRunTest::TearDown();
  }

  // As Run, with wx events served: the drive dialog shows on this, the main, thread.
  void RunServingWindows(const std::string& name) {
    ASSERT_EQ(RunTaskScript(tree_, tree_.GetSafeHwnd(), name + ".hgs", 0, 0, 0, CountPendingRun()), 1);
    // The wait has to serve events, not block: the run needs this thread to show the dialog and
    // take its keys before the done line can appear.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return Count(ProgramLog(), DoneLine(name)) >= 1; }, 60s));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree_.BusyList().empty() && PendingRunCount() == 0; }, 60s));
  }

  std::string MediumFiles(char letter) const {
    // find prints each path in quotes, which tr strips, and sort fixes the order. Error output is
    // dropped, so a blank disc simply gives an empty string.
    return hgtest::ShellOutput("xorriso -indev " + hgtest::ShellQuote(posixFolder_ + "/disc" + letter + ".iso") +
                               " -find / -type f 2>/dev/null | tr -d \"'\" | sort");
  }

  // "Copies": copies of the sources onto a disc, asking before the run, on no recorder of its own.
  void WriteTaskWithoutRecorder() {
    WriteTask("Copies", Changed(
                            [](CTaskJob& job) {
                              job.m_bDiscTarget = 1;
                              // With no recorder index in the task, the run has to ask, which
                              // brings up the drive dialog.
                              job.m_nRecorderIndex = -1;
                              job.m_nArchiveFormat = 2;
                              job.m_pCD->m_nVerify = 0;
                              job.m_pCD->m_bEject = 0;
                            },
                            0, "\\Copies"));
  }

  std::vector<std::string> recorders_;
  std::shared_ptr<DiscQueries> previousQueries_;
};

TEST_F(RecorderChoiceTest, TheChosenOfTwoRecordersGetsTheBackup) {
  WriteTaskWithoutRecorder();
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  const platform::ScopedPrompter scoped(prompter);
  prompter->AnswerMessageBox(platform::IDOK, "Backup Scan successfully completed.");
  // The disc is named by the folder the chosen recorder shows it in.
  prompter->AnswerMessageBox(platform::IDOK, "Harrowgleam has successfully finished backing up files to '" +
                                                 platform::MachineStateDir() + "/recorders/" + recorders_.back() +
                                                 "/");
  std::string title, read;
  // Starts at 0 so that the later check for -1 fails if the callback never got to read the list.
  int selectedAtFirst = 0;
  // Has to exist before RunServingWindows, because the dialog opens and closes inside that call.
  // The callback only sends input; the Return key at its end is what closes the dialog.
  hgtest::ModalScript script(
      [&](wxDialog& dialog) {
        title = dialog.GetTitle().utf8_string();
        auto* drives = dynamic_cast<wxChoice*>(platform::FindDesignedControl(dialog, kDriveList));
        ASSERT_NE(drives, nullptr);
        selectedAtFirst = drives->GetSelection();
        ASSERT_TRUE(hgtest::FocusTopLevel("Select CD/DVD Drive"));
        drives->SetFocus();
        ASSERT_TRUE(hgtest::Xdotool("key End"));
        // The key reaches the list through the display server, so events are served until End has
        // moved the selection to index 1, the second and last drive. Only then does the capture
        // below show the chosen name.
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return drives->GetSelection() == 1; }));
        wxImage shot;
        ASSERT_TRUE(hgtest::CaptureScreen(dialog, shot));
        read = hgtest::ReadText(shot);
        // Focus moves from the list to OK so that Return presses this button.
        platform::FindDesignedControl(dialog, platform::IDOK)->SetFocus();
        ASSERT_TRUE(hgtest::FocusTopLevel("Select CD/DVD Drive"));
        ASSERT_TRUE(hgtest::Xdotool("key Return"));
      },
      hgtest::ModalScript::Ending::ByInput);
  RunServingWindows("Copies");
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(title, "Select CD/DVD Drive");
  // -1 is wxNOT_FOUND: no drive is preselected, so the user has to choose.
  EXPECT_EQ(selectedAtFirst, -1);
  EXPECT_NE(read.find("WRITER F"), std::string::npos) << read;
  EXPECT_NE(read.find("OK"), std::string::npos) << read;
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
  EXPECT_EQ(Journal().at(0).status, kHistoryStatusDone) << TaskLog("Copies");
  EXPECT_EQ(MediumFiles('E'), "");
  const std::string burnt = MediumFiles('F');
  // The newline pins the end of the path, so a longer name such as a.txt.bak would not match.
  EXPECT_NE(burnt.find("/src/a.txt\n"), std::string::npos) << burnt << TaskLog("Copies");
  EXPECT_NE(burnt.find("/src/sub/b.bin\n"), std::string::npos) << burnt;
}

// Escape leaves the run as a cancel does: nothing is burnt and the log says so.
TEST_F(RecorderChoiceTest, EscapeCancelsTheRun) {
  WriteTaskWithoutRecorder();
  hgtest::ModalScript script(
      [&](wxDialog&) {
        ASSERT_TRUE(hgtest::FocusTopLevel("Select CD/DVD Drive"));
        ASSERT_TRUE(hgtest::Xdotool("key Escape"));
      },
      hgtest::ModalScript::Ending::ByInput);
  RunServingWindows("Copies");
  EXPECT_TRUE(script.Ran());
  // The journal files a cancelled run as failed; the log line checked next tells the two apart.
  EXPECT_EQ(Journal().at(0).status, kHistoryStatusFailed);
  EXPECT_NE(LastTaskLogLine("Copies").find("Operation canceled"), std::string::npos) << LastTaskLogLine("Copies");
  EXPECT_EQ(MediumFiles('E') + MediumFiles('F'), "");
}

}  // namespace
}  // namespace harrowg9::test
