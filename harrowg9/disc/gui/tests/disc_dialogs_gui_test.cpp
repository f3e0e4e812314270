// The disc dialogs of the main window as a user meets them, on emulated
// recorders: shown, driven with keys and clicks, read back from screenshots.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "controls/help_topic.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/disc/disc_command_dialogs.h"
#include "harrowg9/disc/disc_front_end_queries.h"
#include "harrowg9/disc/gui/device_info_dialog.h"
#include "harrowg9/disc/gui/disc_dialog_windows.h"
#include "harrowg9/disc/gui/disc_prompt_with_erase.h"
#include "harrowg9/disc/gui/eject_dialog.h"
#include "harrowg9/disc/gui/erase_dialog.h"
#include "harrowg9/disc/gui/format_dialog.h"
#include "harrowg9/disc/gui/kit_burn_dialog.h"
#include "harrowg9/disc/mc_burn_dialog.h"
#include "harrowg9/disc/mc_cd_burner.h"
#include "harrowg9/disc/tests/disc_writer_server.h"
#include "hgtest/test_root.h"
#include "platform/base/drive_table.h"
#include "platform/base/path_map.h"
#include "platform/com/com_types.h"
#include "platform/com/hresult_text.h"
#include "platform/disc/disc_image.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/recorder.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

using namespace std::chrono_literals;

// Designed ids shared by several dialogs: the drive list 1008 is looked up in the erase, eject,
// format, device information and burn windows alike.
constexpr int kDriveList = 1008, kEraseButton = 1010, kStatusLine = 1160, kEjectButton = 4, kCloseDoorButton = 8834;

// Finds a control by its designed id. The cast gives null both for an absent id and for a control
// of another class, so either one ends in the same exception. The reference is only good while the
// dialog exists.
template <typename Control>
Control& ControlOf(wxWindow& dialog, int designedId) {
  auto* control = dynamic_cast<Control*>(platform::FindDesignedControl(dialog, designedId));
  if (!control) throw std::runtime_error("no control " + std::to_string(designedId));
  return *control;
}

// Gives screen coordinates, which is what the mouse helper is fed with. A control of 80 by 24 at
// (100, 200) gives (140, 212).
wxPoint CentreOf(wxWindow& window) {
  const wxSize size = window.GetSize();
  return window.GetScreenPosition() + wxPoint(size.x / 2, size.y / 2);
}

// Saves the shot under the test root and returns the text recognised in it. Recognition reads the
// whole window at once, so the tests search the result for a phrase instead of comparing all of
// it. A second call with the same name writes to the same path, hence the different names.
std::string ReadBack(wxWindow& dialog, const std::string& name) {
  wxImage shot;
  EXPECT_TRUE(hgtest::CaptureScreen(dialog, shot));
  EXPECT_TRUE(hgtest::SaveScreenshot(dialog, hgtest::Root() + "/" + name + ".png"));
  return hgtest::ReadText(shot);
}

// Opens the recorder afresh for each question, so the answer is the state of the disc now and not
// one remembered from before. If the open fails, the caller gets a default MediumInfo and no
// error.
platform::MediumInfo MediumOf(const std::string& id) {
  std::unique_ptr<platform::Recorder> recorder;
  platform::MediumInfo medium;
  if (platform::DiscSucceeded(platform::Recorder::Open(id, &recorder))) recorder->QueryMedium(&medium);
  return medium;
}

// The boxes a press raised, answered with OK.
std::vector<std::string> BoxesAfter(const std::function<void()>& press) {
  // The answerer has to be in place before the press, because a press that calls a dialog directly
  // does not return until its box is answered.
  hgtest::DialogAnswerer answerer;
  answerer.Press({platform::IDOK});
  press();
  // A press made through xdotool returns before the box is up, so events are run until the
  // prepared answer has been used.
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return answerer.PendingAnswers() == 0; }));
  std::vector<std::string> texts;
  for (const auto& seen : answerer.Dialogs()) texts.push_back(seen.texts);
  return texts;
}

// Asks for exactly one box: none at all, or a second one after the right one, both count as a
// failure.
bool Shows(const std::vector<std::string>& boxes, const std::string& text) {
  return boxes.size() == 1 && boxes[0].find(text) != std::string::npos;
}

// Gives each test a known registry profile, the kit back end and fresh queries. Recorders made
// with Declare are noted in recorders_ and removed in TearDown; a test that declares or removes
// one by itself has to keep that list in step.
class DiscDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Checked before anything global is touched. The tests type with xdotool and read the screen
    // with tesseract, so without the tools they are skipped and not failed.
    if (!hgtest::HaveProgram("xdotool") || !hgtest::HaveProgram("tesseract") || !hgtest::HaveProgram("xorriso"))
      GTEST_SKIP() << "xdotool, tesseract and xorriso are needed";
    CallServerExport("DllRegisterServer");
    // The profile has to be chosen before a test reads or writes a setting, since the drive
    // settings are kept under it.
    platform::SetRegistryKey("Brindlecot");
    platform::SetProfileName("Harrowgleam\\9.00");
    WindowsMajorVersion = 6;
    Imapi2Present = 1;
    // Tests start on the kit; those that need the server set this to 1 themselves.
    UseDiscWriterServer = 0;
    // The queries in use until now are kept so that TearDown can put them back.
    previousQueries_ = SetCurrentDiscQueries(std::make_shared<DiscFrontEndQueries>());
  }
  void TearDown() override {
    // Emulated recorders outlive the fixture object. One left behind would shift the drive lists
    // of the next test, where entries are picked by index.
    for (const std::string& id : recorders_) platform::RemoveEmulatedRecorder(id);
    SetCurrentDiscQueries(previousQueries_);
    UseDiscWriterServer = 0;
  }

  // Declares a writer and, unless mediaType is 0, puts a new disc of that type in it. The product
  // name carries the letter, as in "WRITER F", which is the text the tests look for in lists and
  // screenshots.
  std::string Declare(char letter, platform::UINT mediaType, bool withoutLetter = false) {
    platform::EmulatedRecorder declared;
    declared.letter = letter;
    declared.withoutLetter = withoutLetter;
    declared.product = std::string("WRITER ") + letter;
    std::string id;
    EXPECT_EQ(platform::DeclareEmulatedRecorder(declared, &id), platform::kDiscOk);
    // Noted before the medium is made, so the recorder is removed even when inserting the disc
    // fails.
    recorders_.push_back(id);
    if (mediaType != 0) {
      const std::string file = hgtest::MakeTempDir("media") + "/disc.iso";
      EXPECT_EQ(platform::DeclareEmulatedMedium(file, {.type = mediaType}), platform::kDiscOk);
      EXPECT_EQ(platform::InsertEmulatedMedium(id, file), platform::kDiscOk);
    }
    return id;
  }

  // Puts one small file on the disc so that it is no longer blank. The ASSERT macros need a void
  // function, and a failure in here leaves only this helper: the calling test goes on.
  static void WriteSession(const std::string& id, bool finalize = false) {
    std::unique_ptr<platform::Recorder> recorder;
    ASSERT_EQ(platform::Recorder::Open(id, &recorder), platform::kDiscOk);
    platform::DiscImage image;
    const std::string source = hgtest::MakeTempDir("src") + "/a.bin";
    hgtest::WriteFile(source, hgtest::RandomBytes(4000, 3));
    ASSERT_EQ(image.AddFile("\\a.bin", source, platform::IfFileExists::Report), platform::kDiscOk);
    std::unique_ptr<platform::ImageResult> result;
    ASSERT_EQ(image.CreateResult(&result), platform::kDiscOk);
    // With finalize set the disc is closed to further files, which the burn window test relies on
    // to get its refusal.
    ASSERT_EQ(recorder->WriteImage(*result, {.finalize = finalize}, {}), platform::kDiscOk);
  }

  std::vector<std::string> recorders_;
  std::shared_ptr<DiscQueries> previousQueries_;
};

// Two writers are declared, so index 0 is the write-once disc and index 1 the rewritable one.
TEST_F(DiscDialogsTest, EraseRefusesAWriteOnceDiscAndErasesTheRewritableOneChosenWithTheKeyboard) {
  Declare('E', platform::kMediaCdR);
  const std::string rewritable = Declare('F', platform::kMediaCdRw);
  WriteSession(rewritable);
  // Without this check the blank disc found at the end would prove nothing, as it might have been
  // blank from the start.
  ASSERT_FALSE(MediumOf(rewritable).status & platform::kMediumBlank);

  std::vector<std::string> refusal;
  bool buttonsAfterRefusal = false;
  std::string status, read;
  // The script has to exist before the dialog is run: RunKitEraseDialog blocks this thread, and
  // the lambda works the dialog from inside that call. An ASSERT that fails in the lambda leaves
  // only the lambda.
  hgtest::ModalScript script(
      [&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Erase CD/DVD");
        auto& drives = ControlOf<wxChoice>(dialog, kDriveList);
        auto& erase = ControlOf<wxButton>(dialog, kEraseButton);
        auto& close = ControlOf<wxButton>(dialog, platform::IDCANCEL);
        EXPECT_EQ(drives.GetSelection(), 0);
        refusal = BoxesAfter([&] { ASSERT_TRUE(hgtest::MouseAt(CentreOf(erase))); });
        buttonsAfterRefusal = erase.IsEnabled() && close.IsEnabled() && drives.IsEnabled();

        // The message box had the focus, so the dialog must get it back before keys are sent, or
        // they would go elsewhere.
        ASSERT_TRUE(hgtest::FocusTopLevel("Erase CD/DVD"));
        drives.SetFocus();
        ASSERT_TRUE(hgtest::Xdotool("key End"));
        // xdotool only queues the key. The selection changes when the events are run, and starting
        // the erase earlier would still aim at the write-once disc in entry 0.
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return drives.GetSelection() == 1; }));
        erase.SetFocus();
        ASSERT_TRUE(hgtest::Xdotool("key space"));
        // The status line is empty until the erase reports something, so any text ends the wait;
        // what it says is compared after the dialog has closed.
        ASSERT_TRUE(hgtest::RunEventsUntil(
            [&] { return !ControlOf<wxStaticText>(dialog, kStatusLine).GetLabel().empty(); }, 30s));
        status = ControlOf<wxStaticText>(dialog, kStatusLine).GetLabel().utf8_string();
        EXPECT_TRUE(erase.IsEnabled() && close.IsEnabled());
        read = ReadBack(dialog, "erase_completed");
        ASSERT_TRUE(hgtest::Xdotool("key Escape"));
      },
      hgtest::ModalScript::Ending::ByInput);
  RunKitEraseDialog(0, 0);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_TRUE(Shows(refusal, "Disc is not erasable.")) << testing::PrintToString(refusal);
  EXPECT_TRUE(buttonsAfterRefusal);
  EXPECT_EQ(status, "Erase operation completed.");
  EXPECT_NE(read.find("Erase operation completed."), std::string::npos) << read;
  // The erase stores the chosen list index, here 1 for the second writer, and not a drive letter.
  EXPECT_EQ(ReadSetting(kEraseDriveSetting), 1);
  EXPECT_TRUE(MediumOf(rewritable).status & platform::kMediumBlank);
}

// Trays of emulated drives only count the requests they get.
std::pair<unsigned, unsigned> TrayRequests(char letter) {
  // The first number counts ejects and the second loads. An unknown letter gives two zeros.
  const std::optional<platform::DriveEntry> drive = platform::FindDrive(letter);
  return drive ? std::pair{drive->ejectRequests, drive->loadRequests} : std::pair{0u, 0u};
}

TEST_F(DiscDialogsTest, EjectAsksForADriveThenOpensAndClosesTheChosenTrayOnBothBackEnds) {
  Declare('E', platform::kMediaCdR);
  Declare('F', platform::kMediaDvdPlusR);
  // The drives are declared once for both passes, so their counts carry over. Each pass therefore
  // compares with its own starting counts: if it begins at (1, 1), it expects (2, 1) after Eject
  // and (2, 2) after Close.
  for (const int server : {0, 1}) {
    SCOPED_TRACE(server ? "server" : "kit");
    UseDiscWriterServer = server;
    // With two drives the valid indexes are 0 and 1, so 7 opens the dialog with nothing selected,
    // which is the state the refusal needs.
    WriteSetting(kEjectDriveSetting, 7);
    const auto before = TrayRequests('F');
    std::vector<std::string> refusal;
    std::pair<unsigned, unsigned> afterEject, afterClose;
    std::string items;
    hgtest::ModalScript script(
        [&](wxDialog& dialog) {
          EXPECT_EQ(dialog.GetTitle(), "Eject/Close CD/DVD");
          auto& drives = ControlOf<wxChoice>(dialog, kDriveList);
          auto& eject = ControlOf<wxButton>(dialog, kEjectButton);
          for (const wxString& item : drives.GetStrings()) items += item.utf8_string() + "|";
          EXPECT_EQ(drives.GetSelection(), wxNOT_FOUND);
          ASSERT_TRUE(hgtest::FocusTopLevel("Eject/Close CD/DVD"));
          eject.SetFocus();
          refusal = BoxesAfter([&] { ASSERT_TRUE(hgtest::Xdotool("key space")); });
          // A refused press must leave the stored drive alone; the setting changes only once a
          // real choice has been made.
          EXPECT_EQ(ReadSetting(kEjectDriveSetting), 7);

          ASSERT_TRUE(hgtest::FocusTopLevel("Eject/Close CD/DVD"));
          drives.SetFocus();
          ASSERT_TRUE(hgtest::Xdotool("key End"));
          ASSERT_TRUE(hgtest::RunEventsUntil([&] { return drives.GetSelection() == 1; }));
          ASSERT_TRUE(hgtest::MouseAt(CentreOf(eject)));
          // The result of the wait is left unchecked on purpose: if the request does not come, the
          // comparison after the dialog shows both counts, which says more than a timeout.
          hgtest::RunEventsUntil([&] { return TrayRequests('F').first != before.first; });
          afterEject = TrayRequests('F');
          ASSERT_TRUE(hgtest::MouseAt(CentreOf(ControlOf<wxButton>(dialog, kCloseDoorButton))));
          hgtest::RunEventsUntil([&] { return TrayRequests('F').second != before.second; });
          afterClose = TrayRequests('F');
          ASSERT_TRUE(hgtest::FocusTopLevel("Eject/Close CD/DVD"));
          // Escape is sent from the script because the dialog stays open after both tray commands.
          ASSERT_TRUE(hgtest::Xdotool("key Escape"));
        },
        hgtest::ModalScript::Ending::ByInput);
    RunEjectDialog(0, ReadSetting(kEjectDriveSetting));
    EXPECT_TRUE(script.Ran());
    EXPECT_FALSE(script.LeftOpen());
    EXPECT_TRUE(Shows(refusal, "Please select a drive first.")) << testing::PrintToString(refusal);
    EXPECT_NE(items.find("WRITER F"), std::string::npos) << items;
    EXPECT_EQ(afterEject, std::pair(before.first + 1, before.second));
    EXPECT_EQ(afterClose, std::pair(before.first + 1, before.second + 1));
    // The index of the chosen drive has replaced the 7.
    EXPECT_EQ(ReadSetting(kEjectDriveSetting), 1);
  }
}

TEST_F(DiscDialogsTest, FormatRefusesAWriterWithoutALetterAndGivesTheDriveNumberOfOneWithIt) {
  // This writer has the product name "WRITER E" but no drive letter, so it is listed as entry 0
  // and yet has no drive number to give.
  Declare('E', platform::kMediaCdRw, true);
  Declare('G', platform::kMediaCdRw);
  FormatDriveChoice choice;
  std::vector<std::string> refusal;
  bool stayedOpen = false;
  std::string read;
  hgtest::ModalScript script(
      [&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Erase the drive");
        EXPECT_EQ(ControlOf<wxButton>(dialog, platform::IDOK).GetLabel(), "Go");
        auto& drives = ControlOf<wxChoice>(dialog, kDriveList);
        EXPECT_EQ(drives.GetSelection(), 0);
        auto& ok = ControlOf<wxButton>(dialog, platform::IDOK);
        // Return on the focused OK button is used both times: first for the writer without a
        // letter, then for the one with it.
        ASSERT_TRUE(hgtest::FocusTopLevel("Erase the drive"));
        ok.SetFocus();
        refusal = BoxesAfter([&] { ASSERT_TRUE(hgtest::Xdotool("key Return")); });
        // Taken after the box is answered, to show that the refusal did not end the dialog along
        // with it.
        stayedOpen = dialog.IsShown();
        ASSERT_TRUE(hgtest::FocusTopLevel("Erase the drive"));
        drives.SetFocus();
        ASSERT_TRUE(hgtest::Xdotool("key End"));
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return drives.GetSelection() == 1; }));
        read = ReadBack(dialog, "format_dialog");
        ok.SetFocus();
        ASSERT_TRUE(hgtest::Xdotool("key Return"));
      },
      hgtest::ModalScript::Ending::ByInput);
  // The title and the OK button's text come from the caller, and the script finds both in the
  // dialog. The call returns IDOK only for the second Return, since the first was refused.
  EXPECT_EQ(RunFormatDialog(0, 0, "Erase the drive", "Go", choice), platform::IDOK);
  EXPECT_TRUE(script.Ran());
  EXPECT_TRUE(Shows(refusal, "Invalid drive name")) << testing::PrintToString(refusal);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(choice.listIndex, 1);
  // Drive numbers count from A as 0, so G gives 6. It is a different number from the list index,
  // which is 1 here.
  EXPECT_EQ(choice.driveNumber, 'g' - 'a');
  EXPECT_NE(read.find("WRITER G"), std::string::npos) << read;
}

TEST_F(DiscDialogsTest, DeviceInformationDescribesTheStoredWriterAndItsDisc) {
  Declare('E', platform::kMediaCdR);
  Declare('F', platform::kMediaDvdPlusR);
  // The dialog opens on the stored index, so the DVD+R writer is described without anything being
  // chosen in the list.
  WriteSetting(kDeviceDriveSetting, 1);
  platform::UINT helpAsked = 0;
  // Stands in for the real help and notes the topic asked for. The handler refers to a local
  // variable, so the previous one must be back before the test ends.
  const HelpTopicHandler previousHelp = SetHelpTopicHandler([&](platform::UINT context) { helpAsked = context; });
  std::map<int, std::string> texts;
  std::map<int, bool> flags;
  std::string read;
  hgtest::ModalScript script(
      [&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "CD/DVD Drive and Disc");
        EXPECT_EQ(ControlOf<wxChoice>(dialog, kDriveList).GetSelection(), 1);
        for (const int id : {1023, 1026, 1027, 8847, 8848, 8849})
          texts[id] = ControlOf<wxStaticText>(dialog, id).GetLabel().utf8_string();
        // A click on a box does not change what it shows.
        ASSERT_TRUE(hgtest::MouseAt(CentreOf(ControlOf<wxCheckBox>(dialog, 1020))));
        // The condition is never true, so events are run for the full 300 ms. That gives the click
        // time to take effect; reading the boxes at once would pass even if the click did change
        // one.
        hgtest::RunEventsUntil([] { return false; }, 300ms);
        for (const int id : {1018, 1019, 1020, 1029, 1062, 1054, 1059, 1063, 1064, 1070})
          flags[id] = ControlOf<wxCheckBox>(dialog, id).GetValue();
        read = ReadBack(dialog, "device_information");
        ASSERT_TRUE(hgtest::FocusTopLevel("CD/DVD Drive and Disc"));
        // Alt+H asks for help while the dialog stays open, so the focus is set again before Escape
        // closes it.
        ASSERT_TRUE(hgtest::Xdotool("key alt+h"));
        EXPECT_TRUE(hgtest::RunEventsUntil([&] { return helpAsked != 0; }));
        ASSERT_TRUE(hgtest::FocusTopLevel("CD/DVD Drive and Disc"));
        ASSERT_TRUE(hgtest::Xdotool("key Escape"));
      },
      hgtest::ModalScript::Ending::ByInput);
  RunKitDeviceInfoDialog();
  SetHelpTopicHandler(previousHelp);
  EXPECT_EQ(helpAsked, 30348u);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(texts[1023], "11080 KB/s");
  EXPECT_EQ(texts[1027], "DVD+R");
  EXPECT_EQ(texts[8847], "0");
  EXPECT_FALSE(texts[8849].empty());
  // The maps are compared whole, so a mismatch prints every flag. Box 1020 is the one that was
  // clicked, and it still has to be off.
  EXPECT_EQ(flags, (std::map<int, bool>{{1018, true},
                                        {1019, true},
                                        {1020, false},
                                        {1029, true},
                                        {1062, false},
                                        {1054, true},
                                        {1059, true},
                                        {1063, true},
                                        {1064, false},
                                        {1070, false}}));
  EXPECT_NE(read.find("DVD+R"), std::string::npos) << read;
  EXPECT_NE(read.find("11080 KB/s"), std::string::npos) << read;
}

// The prompt a run's worker raises for a full disc: a write-once disc is refused with every button
// left enabled; a rewritable one is erased, its end shown, and Retry answers the worker.
TEST_F(DiscDialogsTest, FullDiscPromptFromAWorkerErasesARewritableDiscAndRetries) {
  // The first case's recorder stays declared during the second, so the two need different letters
  // and the second one gets list index 1.
  const struct {
    platform::UINT media;
    bool erasable;
  } cases[] = {{platform::kMediaCdR, false}, {platform::kMediaCdRw, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.erasable ? "CD-RW" : "CD-R");
    const std::string id = Declare(c.erasable ? 'F' : 'E', c.media);
    // Only the rewritable disc is written first; without that, finding it blank afterwards would
    // not show that the erase had worked.
    if (c.erasable) WriteSession(id);
    const int index = static_cast<int>(recorders_.size()) - 1;
    std::vector<std::string> boxes;
    bool allEnabled = false;
    std::string status;
    hgtest::ModalScript script(
        [&](wxDialog& dialog) {
          EXPECT_EQ(dialog.GetTitle(), "Harrowgleam");
          auto& erase = ControlOf<wxButton>(dialog, kEraseButton);
          // Looks at all five buttons, as the prompt has to be fully usable again after a refusal
          // as well as after an erase.
          const auto buttonsEnabled = [&] {
            for (const int button : std::initializer_list<int>{platform::IDOK, platform::IDCANCEL, kEraseButton,
                                                               kEjectButton, kCloseDoorButton})
              if (!ControlOf<wxButton>(dialog, button).IsEnabled()) return false;
            return true;
          };
          ASSERT_TRUE(hgtest::FocusTopLevel("Harrowgleam"));
          if (c.erasable) {
            erase.SetFocus();
            ASSERT_TRUE(hgtest::Xdotool("key space"));
            // Waits for the status text and the enabled buttons together, because the key for
            // Retry needs an enabled button and text alone does not promise one.
            ASSERT_TRUE(hgtest::RunEventsUntil(
                [&] { return !ControlOf<wxStaticText>(dialog, kStatusLine).GetLabel().empty() && buttonsEnabled(); },
                30s));
            status = ReadBack(dialog, "prompt_erased");
          } else {
            boxes = BoxesAfter([&] { ASSERT_TRUE(hgtest::MouseAt(CentreOf(erase))); });
          }
          // Read before Return is sent, as the controls go away with the dialog.
          allEnabled = buttonsEnabled();
          ASSERT_TRUE(hgtest::FocusTopLevel("Harrowgleam"));
          ControlOf<wxButton>(dialog, platform::IDOK).SetFocus();
          ASSERT_TRUE(hgtest::Xdotool("key Return"));
        },
        hgtest::ModalScript::Ending::ByInput);
    // Zero means that no answer has come yet. The prompt is raised from a worker while this thread
    // runs the events; joining the worker first would leave the prompt with nobody to serve it.
    std::atomic<int> answer{0};
    std::thread worker([&] { answer = RunKitDiscPromptWithErase(0, c.erasable ? 'F' : 'E', index); });
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return answer.load() != 0; }, 60s));
    worker.join();
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(answer.load(), platform::IDOK);
    EXPECT_TRUE(allEnabled);
    if (c.erasable) {
      EXPECT_NE(status.find("Erase operation completed."), std::string::npos) << status;
      EXPECT_TRUE(MediumOf(id).status & platform::kMediumBlank);
    } else {
      EXPECT_TRUE(Shows(boxes, "Disc is not erasable.")) << testing::PrintToString(boxes);
    }
  }
}

// A burn someone watches shows its window with the writer, the disc and the kit's status, and
// asks the kit for the medium speed of the disc; an unattended one shows none.
TEST_F(DiscDialogsTest, WatchedKitBurnShowsItsWindowAndAnUnattendedOneDoesNot) {
  // Declared by hand because Declare has no way to give write speeds. The id is added to
  // recorders_ so that TearDown removes this writer too.
  platform::EmulatedRecorder declared;
  declared.letter = 'E';
  declared.product = "SLOW WRITER";
  declared.writeSpeedsKb = {5540, 2770, 1385};
  std::string id;
  ASSERT_EQ(platform::DeclareEmulatedRecorder(declared, &id), platform::kDiscOk);
  recorders_.push_back(id);
  const std::string mediaFile = hgtest::MakeTempDir("media") + "/disc.iso";
  ASSERT_EQ(platform::DeclareEmulatedMedium(mediaFile, {.type = platform::kMediaCdR}), platform::kDiscOk);
  ASSERT_EQ(platform::InsertEmulatedMedium(id, mediaFile), platform::kDiscOk);
  const std::string archive = hgtest::MakeTempDir("src") + "/backup.zip";
  hgtest::WriteFile(archive, hgtest::RandomBytes(200000, 5));

  std::atomic<int> opened{0};
  // Wraps the real window so that openings can be counted. The counter is atomic because the burn,
  // and so possibly this call, runs on the worker thread.
  SetKitBurnWindowFactory([&](platform::HWND owner) {
    ++opened;
    return OpenKitBurnDialog(owner);
  });
  int closings = 0;
  std::string status, read;
  // The status and the screenshot have to be taken in this hook, since the window is gone by the
  // time DoModal has returned.
  SetKitBurnWindowClosingHook([&](wxDialog& dialog) {
    ++closings;
    status = ControlOf<wxStaticText>(dialog, 1011).GetLabel().utf8_string();
    read = ReadBack(dialog, "kit_burn_window");
  });
  // Both passes write to the same disc, each into its own folder. The counts are not reset in
  // between, so one opening and one closing in total show that the unattended pass had no window.
  for (const int unattended : {0, 1}) {
    SCOPED_TRACE(unattended ? "unattended" : "watched");
    KitBurnJob job;
    // Of the speeds 5540, 2770 and 1385 this asks for the middle one, which the recorder is
    // checked for at the end.
    job.speed = 1;
    job.unattended = unattended;
    job.archivePath = platform::ToWindowsPath(archive);
    job.discFolder = unattended ? "\\Again" : "\\Backup";
    // Starts at -1 because 0 is itself a result of DoModal, the one for a burn that was not made.
    std::atomic<int> result{-1};
    std::thread worker([&] { result = CMCDBDlg(0, &job, nullptr, nullptr, 0, nullptr, "BACKUP", 0).DoModal(); });
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return result.load() >= 0 && closings == 1; }, 60s));
    worker.join();
    EXPECT_EQ(result.load(), 1) << job.errorText;
    EXPECT_EQ(job.burned, 1);
  }
  // The hook and the factory refer to local variables of this test, so both are taken out before
  // those go out of scope.
  SetKitBurnWindowClosingHook({});
  SetKitBurnWindowFactory({});
  EXPECT_EQ(opened.load(), 1);
  EXPECT_EQ(closings, 1);
  EXPECT_EQ(status, "Burn operation completed.");
  EXPECT_NE(read.find("SLOW WRITER"), std::string::npos) << read;
  EXPECT_NE(read.find("Burn operation completed."), std::string::npos) << read;
  std::unique_ptr<platform::Recorder> recorder;
  ASSERT_EQ(platform::Recorder::Open(id, &recorder), platform::kDiscOk);
  EXPECT_EQ(recorder->Speeds().writeKb, 2770u);
}

// Reads back what is on a disc through its mapped drive path. Keys are relative to the root, as in
// "Vol/Sub/a.txt", and a drive with no such path gives an empty map.
std::map<std::string, std::string> DiscFiles(char letter) {
  std::map<std::string, std::string> files;
  const std::string root = platform::ToPosixPath(std::string(1, letter) + ":\\");
  if (!std::filesystem::exists(root)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[entry.path().lexically_relative(root)] = hgtest::ReadFile(entry.path());
  }
  return files;
}

// The rows of the burn window's file list as "name | source".
std::vector<std::string> ListedFiles(wxWindow& dialog) {
  // Ids belong to one dialog only: 1020 is the file list here, but a check box in the device
  // information dialog.
  auto& list = ControlOf<wxListCtrl>(dialog, 1020);
  std::vector<std::string> rows;
  for (long row = 0; row < list.GetItemCount(); ++row)
    rows.push_back((list.GetItemText(row, 0) + " | " + list.GetItemText(row, 1)).utf8_string());
  return rows;
}

// The burn window keeps its status in control 1011, whereas the erase dialog and the prompt use
// 1160.
std::string StatusOf(wxWindow& dialog) { return ControlOf<wxStaticText>(dialog, 1011).GetLabel().utf8_string(); }

// A burn the user starts waits in its window for the user's Burn, and everything on the way is
// done with keys: the folders looked through in the tree, a finalized disc refused with the
// window left open, the other writer chosen, its disc erased, the disc named, the speed slowed.
TEST_F(DiscDialogsTest, UserStartedBurnIsDrivenFromItsWindowWithTheKeyboard) {
  // Declared first, so the window opens on the finalized disc and the first Burn meets the
  // refusal.
  const std::string finalized = Declare('E', platform::kMediaCdR);
  WriteSession(finalized, true);
  const std::string rewritable = Declare('F', platform::kMediaCdRw);
  WriteSession(rewritable);
  const std::string folder = hgtest::MakeTempDir("src");
  hgtest::WriteFile(folder + "/a.txt", "first\n");
  hgtest::WriteFile(folder + "/b.txt", "second\n");
  const std::string first = platform::ToWindowsPath(folder + "/a.txt");
  const std::string second = platform::ToWindowsPath(folder + "/b.txt");
  // Both lists end with an empty string, so each is closed by two null characters. They pair up by
  // position: the first source goes to "Sub\a.txt" and the second to "b.txt", below the "\Vol"
  // folder.
  const std::string sources = first + '\0' + second + '\0' + '\0';
  const std::string targets = std::string("Sub\\a.txt") + '\0' + "b.txt" + '\0' + '\0';
  SetKitBurnWindowFactory(OpenKitBurnDialog);
  KitBurnJob job;
  job.automatic = 0;
  std::atomic<int> result{-1};
  // The worker uses job, sources and targets by reference, so it has to be joined before they go
  // out of scope.
  std::thread worker(
      [&] { result = CMCDBDlg(0, &job, sources.c_str(), "\\Vol", 0, targets.c_str(), "BACKUP", 1).DoModal(); });

  std::string waiting, refused, erased;
  std::vector<std::string> volFiles, subFiles;
  // The steps are in a lambda called on the spot so that a failed ASSERT leaves only the lambda.
  // Leaving the test itself would destroy a thread that is still joinable, which terminates the
  // program.
  [&] {
    // The burn runs on the worker, so this thread is free to wait for the window and drive it
    // directly, with no modal script.
    wxWindow* window = hgtest::WaitForWindow("Burn CD/DVD");
    ASSERT_NE(window, nullptr);
    wxWindow& dialog = *window;
    auto& burn = ControlOf<wxButton>(dialog, 1009);
    auto& erase = ControlOf<wxButton>(dialog, 1010);
    auto& devices = ControlOf<wxChoice>(dialog, kDriveList);
    auto& tree = ControlOf<wxTreeCtrl>(dialog, 1028);
    // Keys sent while Burn is disabled would do nothing, so the window is first given time to look
    // at the disc.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return burn.IsEnabled(); }, 30s));
    EXPECT_EQ(ControlOf<wxTextCtrl>(dialog, 1308).GetValue(), "\\Vol");
    waiting = ReadBack(dialog, "kit_burn_waiting");

    ASSERT_TRUE(hgtest::FocusTopLevel("Burn CD/DVD"));
    tree.SetFocus();
    ASSERT_TRUE(hgtest::Xdotool("key Down"));
    // The file list is read only after the tree has moved, otherwise it could still show the
    // folder before.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree.GetItemText(tree.GetSelection()) == "Vol"; }));
    volFiles = ListedFiles(dialog);
    ASSERT_TRUE(hgtest::Xdotool("key Down"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree.GetItemText(tree.GetSelection()) == "Sub"; }));
    subFiles = ListedFiles(dialog);

    ASSERT_TRUE(hgtest::Xdotool("key alt+b"));
    // Burn was enabled before the key as well, so the button alone proves nothing; with the new
    // status text it shows that the window is ready for another try.
    ASSERT_TRUE(hgtest::RunEventsUntil(
        [&] { return StatusOf(dialog).find("finalized") != std::string::npos && burn.IsEnabled(); }, 30s));
    refused = StatusOf(dialog);

    devices.SetFocus();
    ASSERT_TRUE(hgtest::Xdotool("key End"));
    // Erase has to be enabled before Alt+E is sent; the rewritable disc in entry 1 is the one that
    // allows it.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return devices.GetSelection() == 1 && erase.IsEnabled(); }, 30s));
    ASSERT_TRUE(hgtest::Xdotool("key alt+e"));
    ASSERT_TRUE(hgtest::RunEventsUntil(
        [&] { return StatusOf(dialog) == "Erase operation completed." && burn.IsEnabled(); }, 30s));
    erased = ReadBack(dialog, "kit_burn_erased");

    auto& label = ControlOf<wxTextCtrl>(dialog, 1306);
    label.SetFocus();
    // Selects the label already there, so that the typed name replaces it and is not added to it.
    ASSERT_TRUE(hgtest::Xdotool("key ctrl+a"));
    ASSERT_TRUE(hgtest::Xdotool("type MYDISC"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return label.GetValue() == "MYDISC"; }));
    auto& speed = ControlOf<wxChoice>(dialog, 8828);
    speed.SetFocus();
    ASSERT_TRUE(hgtest::Xdotool("key End"));
    // End goes to the last entry, so this also shows that the list offers three choices. The
    // recorder is checked below for the write speed this one leads to.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return speed.GetSelection() == 2; }));
    ASSERT_TRUE(hgtest::Xdotool("key alt+b"));
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return result.load() >= 0; }, 60s));
  }();
  // Whatever went wrong above, the burn must not be left waiting.
  if (wxWindow* window = wxWindow::FindWindowByLabel("Burn CD/DVD"); window && result.load() < 0) {
    // Cancel makes DoModal return. Without it the join below would wait for a user who is not
    // there.
    hgtest::PressControl(*window, platform::IDCANCEL);
    hgtest::RunEventsUntil([&] { return result.load() >= 0; }, 60s);
  }
  worker.join();
  SetKitBurnWindowFactory({});

  EXPECT_NE(waiting.find("WRITER E"), std::string::npos) << waiting;
  // Each folder lists only the files directly in it: Vol shows b.txt but not the a.txt of its
  // subfolder.
  EXPECT_EQ(volFiles, std::vector<std::string>{"b.txt | " + second});
  EXPECT_EQ(subFiles, std::vector<std::string>{"a.txt | " + first});
  EXPECT_EQ(refused, "This is a finalized disc.  You cannot add new files onto it.");
  EXPECT_NE(erased.find("WRITER F"), std::string::npos) << erased;
  EXPECT_NE(erased.find("Erase operation completed."), std::string::npos) << erased;
  EXPECT_EQ(result.load(), 1) << job.errorText;
  EXPECT_EQ(job.burned, 1);
  EXPECT_EQ(job.driveText, "F:");
  // The whole content is compared, so this also shows that the a.bin written before the erase is
  // gone.
  const std::map<std::string, std::string> expected{{"Vol/Sub/a.txt", "first\n"}, {"Vol/b.txt", "second\n"}};
  EXPECT_EQ(DiscFiles('F'), expected);
  EXPECT_EQ(MediumOf(rewritable).volumeLabel, "MYDISC");
  std::unique_ptr<platform::Recorder> recorder;
  ASSERT_EQ(platform::Recorder::Open(rewritable, &recorder), platform::kDiscOk);
  EXPECT_EQ(recorder->Speeds().writeKb, 2770u);
}

// The main window's burn runs on the main thread: there its window is modal until the user
// answers, Return burning (Burn is the default button) and Escape closing without a burn.
TEST_F(DiscDialogsTest, UserStartedBurnOnTheMainThreadWaitsForTheUsersKey) {
  // The one number serves three checks: what DoModal returns, job.burned, and how many files named
  // notes.txt are on the disc. It is 0 for Escape and 1 for Return.
  struct Case {
    const char* key;
    int result;
  };
  for (const Case c : {Case{"Escape", 0}, Case{"Return", 1}}) {
    SCOPED_TRACE(c.key);
    const std::string id = Declare('E', platform::kMediaCdR);
    const std::string file = hgtest::MakeTempDir("src") + "/notes.txt";
    hgtest::WriteFile(file, "notes\n");
    const std::string sources = platform::ToWindowsPath(file) + '\0' + '\0';
    SetKitBurnWindowFactory(OpenKitBurnDialog);
    KitBurnJob job;
    job.automatic = 0;
    std::string read;
    // Here DoModal blocks the main thread, so the window has to be worked by a script set up
    // beforehand.
    hgtest::ModalScript script(
        [&](wxDialog& dialog) {
          EXPECT_EQ(dialog.GetTitle(), "Burn CD/DVD");
          read = ReadBack(dialog, std::string("kit_burn_modal_") + c.key);
          ASSERT_TRUE(hgtest::FocusTopLevel("Burn CD/DVD"));
          ASSERT_TRUE(hgtest::Xdotool(std::string("key ") + c.key));
        },
        hgtest::ModalScript::Ending::ByInput);
    // With no target list the file goes to the root of the disc under its own name, which is where
    // it is looked for below.
    const int result = CMCDBDlg(0, &job, sources.c_str(), "\\", 0, nullptr, std::string(), 0).DoModal();
    SetKitBurnWindowFactory({});
    EXPECT_TRUE(script.Ran());
    EXPECT_FALSE(script.LeftOpen());
    EXPECT_NE(read.find("notes.txt"), std::string::npos) << read;
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(job.burned, c.result);
    EXPECT_EQ(DiscFiles('E').count("notes.txt"), static_cast<std::size_t>(c.result));
    // The next pass declares E again, so this writer goes now, and its id leaves the list so that
    // TearDown does not remove it a second time.
    platform::RemoveEmulatedRecorder(id);
    recorders_.pop_back();
  }
}

// While a run's burn holds the kit, the kit's command dialogs are refused at once instead of
// keeping the main thread waiting for it.
TEST_F(DiscDialogsTest, KitCommandDialogsAreRefusedWhileABurnHoldsTheKit) {
  Declare('E', platform::kMediaCdRw);
  InstallDiscDialogWindows();
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false, release = false;
  std::thread burn([&] {
    // The lock is recursive, so it has to be held by another thread: the main thread could simply
    // take its own lock again, and nothing would be refused. The wait below gives up only the
    // local mutex and keeps the kit locked.
    std::lock_guard<std::recursive_mutex> kit(KitLock());
    std::unique_lock lock(mutex);
    held = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
  });
  {
    std::unique_lock lock(mutex);
    // The dialogs may be tried only once the kit is really held; otherwise they could win the race
    // and open as usual.
    changed.wait(lock, [&] { return held; });
  }
  const DiscCommandDialogs& dialogs = CurrentDiscCommandDialogs();
  // The call is made directly and comes back after its box has been answered, while the other
  // thread still holds the kit.
  const std::vector<std::string> erase = BoxesAfter([&] { dialogs.erase(0, 0); });
  const std::vector<std::string> info = BoxesAfter([&] { dialogs.deviceInfo(); });
  {
    std::lock_guard lock(mutex);
    // Set under the mutex so that the waiting thread cannot miss the change between testing the
    // flag and going to sleep.
    release = true;
  }
  changed.notify_all();
  burn.join();
  // Puts the global dialogs and the burn window factory back to empty for the tests that follow.
  SetDiscCommandDialogs({});
  SetKitBurnWindowFactory({});
  EXPECT_TRUE(Shows(erase, "Device or Disc is not ready.")) << testing::PrintToString(erase);
  EXPECT_TRUE(Shows(info, "Device or Disc is not ready.")) << testing::PrintToString(info);
}

// With the disc writer server gone, a query the user started ends in one box holding the
// system's own reason, read back from the screen, and answers that there is no writer.
TEST_F(DiscDialogsTest, QueryWithoutTheServerShowsTheSystemsReasonInABox) {
  Declare('E', platform::kMediaCdR);
  UseDiscWriterServer = 1;
  // With its registration gone the server's class cannot be created, which is the
  // REGDB_E_CLASSNOTREG looked for at the end.
  CallServerExport("DllUnregisterServer");
  std::string shown;
  // Starts at -1 so that the expected 0 must have come from the query.
  int writers = -1;
  {
    hgtest::DialogAnswerer answerer;
    // The callback reads the box off the screen while it is still up, and returns false as long as
    // no text could be read.
    answerer.Press({platform::IDOK}, [&] {
      shown = platform::OneLine(hgtest::ReadShownDialog("Harrowgleam"));
      return !shown.empty();
    });
    writers = CountDiscRecorders();
    // The query has returned by now, so there is nothing left to wait for: the one answer must be
    // used and no second box raised.
    EXPECT_EQ(answerer.PendingAnswers(), 0u);
    EXPECT_EQ(answerer.Dialogs().size(), 1u);
  }
  // Registered again before the checks, so that a mismatch in them does not leave the server
  // missing.
  CallServerExport("DllRegisterServer");
  EXPECT_EQ(writers, 0);
  // The expected text is taken from the system's message for the code and not written out here, so
  // it matches however the platform words it.
  EXPECT_NE(shown.find(platform::FormatHResultMessage(platform::REGDB_E_CLASSNOTREG)), std::string::npos) << shown;
}

}  // namespace
}  // namespace harrowg9
