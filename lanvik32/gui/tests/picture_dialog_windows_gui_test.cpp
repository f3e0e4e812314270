// The library's picture questions and its printing window as a user meets them: shown over the
// owner, read back from the screen by tesseract, answered with the keyboard through xdotool.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "hgtest/test_root.h"
#include "lanvik32/gui/printing_window.h"
#include "lanvik32/gui/viewer_windows.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/picture_dialogs.h"
#include "lanvik32/lanvik32.h"
#include "lanvik32/print/layout_text_printing.h"
#include "platform/base/state_root.h"
#include "platform/draw/device_context.h"
#include "platform/draw/printing.h"
#include "platform/draw/window_dc.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/wx_prompter.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace lanvik32 {
namespace {

using hgtest::ModalScript;

// Whether tesseract's reading holds the text, capitals aside.
bool Reads(const std::string& read, const std::string& text) {
  // Both sides are lowered as Unicode text, so a reading of "SPOOLING" still matches "Spooling".
  return wxString::FromUTF8(read).Lower().Contains(wxString::FromUTF8(text).Lower());
}

// Takes two pictures of the window: one saved under the test root for a person to look at, one
// handed to tesseract. A failed capture is recorded and gives an empty string, so the caller's
// text checks fail as well instead of reading an invalid image.
std::string Shown(wxDialog& dialog, const std::string& name) {
  wxImage shot;
  EXPECT_TRUE(hgtest::SaveScreenshot(dialog, hgtest::Root() + "/" + name + ".png"));
  EXPECT_TRUE(hgtest::CaptureScreen(dialog, shot));
  return shot.IsOk() ? hgtest::ReadText(shot) : std::string();
}

// Focuses the dialog first because xdotool types into whatever window has the keyboard; without
// focus nothing is sent. A failed ASSERT leaves only this helper, not the test that called it. The
// keys are separated by spaces, and a chord is joined with a plus sign.
void Keys(wxDialog& dialog, const std::string& keys) {
  ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
  ASSERT_TRUE(hgtest::Xdotool("key --delay 30 " + keys));
}

std::string EditText(wxDialog& dialog, int designedId) {
  auto* edit = dynamic_cast<wxTextCtrl*>(platform::FindDesignedControl(dialog, designedId));
  return edit != nullptr ? edit->GetValue().utf8_string() : "<none>";
}

// Starts the library and installs its real windows before each test, so the Show functions open
// dialogs that a script can answer.
class PictureDialogWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves block_ null and the test body unrun, but gtest still calls TearDown,
    // which therefore does not touch block_.
    for (const char* tool : {"xdotool", "tesseract"})
      if (!hgtest::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
    block_ = LANVIK32Init(nullptr);
    ASSERT_NE(block_, nullptr);
    InstallViewerWindows();
  }
  void TearDown() override {
    // Takes out the two window sets these tests use, so that nothing later opens a dialog unasked.
    // Clearing the printing window also drops the pointer to the local CancellingUser that the
    // last test registers.
    SetPictureDialogs(nullptr);
    SetPrintingWindow(nullptr);
  }

  // The library's own settings block, borrowed: the dialogs leave their results in it and the
  // tests read them there.
  ViewerSettingsBlock* block_ = nullptr;
  platform::ScopedPrompter prompter_{std::make_shared<platform::WxPrompter>()};
};

TEST_F(PictureDialogWindowsTest, EnterFrameRefusesANumberAboveTheLargestAndStaysOpenThenTakesTheLargest) {
  std::string said;
  bool stayedOpen = false;
  platform::HWND heldWhileOpen = 0;
  // ShowEnterFrameDialog returns only when its dialog has closed, so the script must exist before
  // the call. Its lambda runs while the dialog is up, and the keys it sends must close the dialog.
  ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Enter Frame");
    // Copied while the dialog is open because the field is 0 again once the call has returned.
    heldWhileOpen = block_->ActiveDialog;
    EXPECT_EQ(heldWhileOpen, platform::WindowHandleOf(&dialog));
    EXPECT_TRUE(Reads(Shown(dialog, "enter-frame"), "Frame number:"));
    EXPECT_EQ(EditText(dialog, 3001), "0");
    // The second script is set up before the keys that raise the message, because that box is
    // modal too and would otherwise wait with nobody to answer it.
    ModalScript box([&](wxDialog& message) {
      wxImage shown;
      ASSERT_TRUE(hgtest::CaptureScreen(message, shown));
      said = hgtest::ReadText(shown);
      ASSERT_TRUE(hgtest::FocusTopLevel(message.GetTitle()));
      ASSERT_TRUE(hgtest::Xdotool("key Return"));
    }, ModalScript::Ending::ByInput);
    // ctrl+a selects the "0" already in the edit, so the 8 replaces it instead of joining it. With
    // a largest number of 7, 8 is the first value to be refused.
    Keys(dialog, "ctrl+a 8 Return");
    // The keys come from another process, so events have to run until the message has been
    // answered. Only then does IsShown tell whether the refusal left the dialog open.
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return box.Ran() && !box.LeftOpen(); }));
    stayedOpen = dialog.IsShown();
    Keys(dialog, "ctrl+a 7 Return");
  }, ModalScript::Ending::ByInput);

  EXPECT_EQ(ShowEnterFrameDialog(7), 1);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(Reads(said, "Maximum number is 7!")) << said;
  EXPECT_EQ(block_->WorkPosition, 7u);
  EXPECT_NE(heldWhileOpen, 0u);
  EXPECT_EQ(block_->ActiveDialog, 0u);
}

TEST_F(PictureDialogWindowsTest, DefineAreaSizeOpensWithTheScreenSizeAndTakesTheTypedSize) {
  const platform::HDC screen = platform::GetDC(0);
  const std::string width = std::to_string(platform::GetDeviceCaps(screen, platform::HORZRES));
  const std::string height = std::to_string(platform::GetDeviceCaps(screen, platform::VERTRES));
  platform::ReleaseDC(0, screen);
  // With no area stored, the dialog has to fall back on the screen's size, which is what the width
  // and height strings are compared with.
  block_->PreviewAreaWidth = 0;
  block_->PreviewAreaHeight = 0;
  std::string read;
  ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Define Area Size");
    // The focused edit's text is selected, drawn inverted, which tesseract skips: each shot
    // reads the other edit.
    read = Shown(dialog, "define-area-size");
    Keys(dialog, "Tab");
    read += "\n" + Shown(dialog, "define-area-size-height");
    // The focus is on the height after the first Tab, so shift+Tab goes back to the width. Each
    // ctrl+a replaces the old number, giving 640 and then 480.
    Keys(dialog, "shift+Tab ctrl+a 6 4 0 Tab ctrl+a 4 8 0 Return");
  }, ModalScript::Ending::ByInput);

  EXPECT_EQ(ShowAreaSizeDialog(), 1);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  for (const std::string& text : {std::string("Width:"), std::string("Height:"), width, height})
    EXPECT_TRUE(Reads(read, text)) << text << " in " << read;
  EXPECT_EQ(block_->PreviewAreaWidth, 640);
  EXPECT_EQ(block_->PreviewAreaHeight, 480);
  // One answer fills two pairs of fields, the preview area and the source size, and they must
  // agree.
  EXPECT_EQ(block_->SourceWidth, 640u);
  EXPECT_EQ(block_->SourceHeight, 480u);

  // The 9 is typed over the width before Escape, so a dialog that stored its edits while they were
  // being typed would leave 9 here instead of 640.
  ModalScript cancelled([&](wxDialog& dialog) { Keys(dialog, "ctrl+a 9 Escape"); }, ModalScript::Ending::ByInput);
  EXPECT_EQ(ShowAreaSizeDialog(), 0);
  EXPECT_EQ(block_->PreviewAreaWidth, 640) << "Cancel keeps the size";
}

TEST_F(PictureDialogWindowsTest, SelectSizeListsTheResolutionsAndTakesTheOneChosenByKeyboard) {
  std::string read;
  ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Select Size");
    Keys(dialog, "Down");
    read = Shown(dialog, "select-size");
    // Together with the Down sent before the screenshot this makes two steps, which must end on
    // resolution 3. The cancelled run below steps once more and must leave the 3 alone.
    Keys(dialog, "Down Return");
  }, ModalScript::Ending::ByInput);
  EXPECT_EQ(ShowSelectSizeDialog(), 1);
  EXPECT_TRUE(script.Ran());
  EXPECT_EQ(block_->PcdResolution, 3u);
  // The selected line is drawn inverted, which tesseract may skip.
  for (const char* line : {"Select size:", "128 x 192", "1024 x 1536", "4096 x 6144"})
    EXPECT_TRUE(Reads(read, line)) << line << " in " << read;

  ModalScript cancelled([&](wxDialog& dialog) { Keys(dialog, "Down Escape"); }, ModalScript::Ending::ByInput);
  EXPECT_EQ(ShowSelectSizeDialog(), 0);
  EXPECT_EQ(block_->PcdResolution, 3u);
}

TEST_F(PictureDialogWindowsTest, ConfirmReplaceShowsBothFilesAndEachKeyGivesItsAnswer) {
  const std::string folder = hgtest::MakeTempDir("replace");
  const std::string source = folder + "/new.bmp", target = folder + "/old.bmp";
  // The two sizes differ, 1234 and 56 bytes, so the text read from the screen shows that each size
  // was taken from a real file.
  std::ofstream(source) << std::string(1234, 'n');
  std::ofstream(target) << std::string(56, 'o');
  // Return without moving the focus must answer No, so a careless Enter does not replace a file.
  // Escape must answer Cancel.
  const struct {
    const char* keys;
    int answer;
  } cases[] = {{"alt+y", kReplaceYes}, {"alt+a", kReplaceYesToAll}, {"Return", kReplaceNo}, {"Escape", kReplaceCancel}};
  std::string read;
  for (const auto& c : cases) {
    // Cleared before each round so that a flag left by one answer cannot pass for the result of
    // the next.
    block_->ReplaceCancelled = 0;
    ModalScript script([&](wxDialog& dialog) {
      EXPECT_EQ(dialog.GetTitle(), "Confirm File Replace");
      // Reading the screen is needed once only, since all four rounds show the same two files.
      if (read.empty()) read = Shown(dialog, "confirm-file-replace");
      Keys(dialog, c.keys);
    }, ModalScript::Ending::ByInput);
    EXPECT_EQ(ShowConfirmReplaceDialog(source, target), c.answer) << c.keys;
    EXPECT_TRUE(script.Ran()) << c.keys;
    EXPECT_FALSE(script.LeftOpen()) << c.keys;
    EXPECT_EQ(block_->ReplaceCancelled, c.answer == kReplaceCancel ? 1u : 0u) << c.keys;
  }
  for (const char* text : {"Replace:", "old.bmp", "56 bytes", "With:", "new.bmp", "1234 bytes", "Yes to All", "Cancel"})
    EXPECT_TRUE(Reads(read, text)) << text << " in " << read;
}

TEST_F(PictureDialogWindowsTest, ThePrintingWindowShowsTheJobAndItsCancelStopsIt) {
  PrintingWindowDialog window;
  // Unlike the questions above, this window does not block: Open returns with it on the way to the
  // screen, and the test has to run events itself for it to appear and repaint.
  window.Open("Printing: notes.txt", "on Office on LPT1:");
  wxWindow* shown = hgtest::WaitForWindow("PRINTING");
  ASSERT_NE(shown, nullptr);
  auto* dialog = dynamic_cast<wxDialog*>(shown);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(block_->PrintAbortDialog, platform::WindowHandleOf(dialog));
  std::string opened;
  // The window may be captured before it is fully painted, so it is photographed again until its
  // first status can be read. No ShowStatus call has been made by then: "Spooling..." is what the
  // window opens with.
  EXPECT_TRUE(hgtest::RunEventsUntil([&] {
    opened = Shown(*dialog, "printing");
    return Reads(opened, "Spooling");
  }));
  for (const char* text : {"Printing: notes.txt", "on Office on LPT1:", "Spooling...", "Cancel"})
    EXPECT_TRUE(Reads(opened, text)) << text << " in " << opened;
  window.ShowStatus("Page 2");
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return Reads(Shown(*dialog, "printing-page"), "Page 2"); }));

  block_->PrintUserAbort = 0;
  // Space presses the focused button, so this also checks that Cancel has the focus when the
  // window opens.
  Keys(*dialog, "space");
  EXPECT_TRUE(hgtest::RunEventsUntil([&] {
    // Serve is called on each turn, as a running job would do, until the press shows up as
    // PrintUserAbort.
    window.Serve();
    return block_->PrintUserAbort == 1;
  }));
  window.Close();
  EXPECT_EQ(block_->PrintAbortDialog, 0u);
  // The handle in the block is cleared by Close at once, while the window itself may need some
  // more events before it is gone.
  EXPECT_TRUE(hgtest::RunEventsUntil([] { return wxWindow::FindWindowByLabel("PRINTING") == nullptr; }));
}

// The window a job opens, with a user who presses Cancel the first time the job lets the window
// be served.
class CancellingUser : public PrintingWindow {
 public:
  void Open(const std::string& title, const std::string& printer) override { window_.Open(title, printer); }
  void ShowStatus(const std::string& text) override { window_.ShowStatus(text); }
  void Serve() override {
    // The flag is set before any events run, so a Serve reached again from inside the wait below
    // does not press the button twice.
    if (!pressed_) {
      pressed_ = true;
      ASSERT_TRUE(hgtest::FocusTopLevel("PRINTING"));
      ASSERT_TRUE(hgtest::Xdotool("key space"));
      // Waits for the abort flag before giving control back, so the job finds the cancellation set
      // as soon as this Serve returns. The loop serves window_ directly and not this object.
      EXPECT_TRUE(hgtest::RunEventsUntil([&] {
        window_.Serve();
        return SettingsBlock()->PrintUserAbort != 0;
      }));
    }
    window_.Serve();
  }
  void Close() override { window_.Close(); }

 private:
  PrintingWindowDialog window_;
  bool pressed_ = false;
};

TEST_F(PictureDialogWindowsTest, CancelInThePrintingWindowAbortsTheRunningJob) {
  std::filesystem::create_directories(platform::UserConfigDir());
  const std::string spool = hgtest::MakeTempDir("spool");
  // Finished documents would land as files in this folder, so an empty folder at the end shows
  // that none was completed.
  platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", spool));
  CancellingUser user;
  // Replaces the window that SetUp installed. This has to happen before the job starts, because
  // the job opens whatever window is registered.
  SetPrintingWindow(&user);
  block_->PrintCopies = 1;
  std::string rows;
  for (int i = 0; i < 300; ++i) rows += "line\n";
  const std::string file = hgtest::MakeTempDir("text") + "/long.txt";
  std::ofstream(file) << rows;
  // The result is 1 even though the user cancelled, so it cannot show the abort; the empty spool
  // folder does.
  EXPECT_EQ(PrintTextFile(file), 1);
  EXPECT_TRUE(std::filesystem::is_empty(spool)) << "the document was aborted";
  EXPECT_EQ(block_->PrintAbortDialog, 0u);
  EXPECT_TRUE(hgtest::RunEventsUntil([] { return wxWindow::FindWindowByLabel("PRINTING") == nullptr; }));
  // The spooler is set for the whole program, so it is taken out again before other tests print.
  platform::SetPrintSpooler(nullptr);
}

}  // namespace
}  // namespace lanvik32
