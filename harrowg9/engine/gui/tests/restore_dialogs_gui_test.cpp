// The restore's two dialogs as a user meets them: asked from a worker, shown on the main thread,
// read back from the screen with tesseract and answered with xdotool's clicks and keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/image.h>
#include <wx/dialog.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

#include "harrowg9/engine/gui/restore_question_windows.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/background_input.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "records/entry_time_text.h"

namespace harrowg9 {
namespace {

constexpr int IDD_OVERWRITE_CONFIRM = 131;
constexpr int IDC_ENTRY_SIZE = 1008;
constexpr int IDD_EXTRACT_DECRYPT = 3989;
constexpr int IDC_USE_FOR_ALL = 7;
constexpr std::uint64_t kFiveThousandMillion = 5000000000ull;

// The text tesseract reads in a part of the window.
std::string ReadText(wxWindow& window, const wxRect& part) {
  wxImage screen;
  if (!hgtest::CaptureScreen(window, screen)) return {};
  return hgtest::ReadText(screen.GetSubImage(part));
}

// Where a control lies in its dialog's capture.
wxRect PartOf(wxWindow& dialog, wxWindow& control) {
  wxRect rect = control.GetScreenRect();
  rect.Offset(-dialog.GetScreenPosition());
  return rect.Intersect(wxRect(wxPoint(0, 0), dialog.GetSize()));
}

class RestoreDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    if (!hgtest::HaveProgram("tesseract")) GTEST_SKIP() << "tesseract is not installed";
    folder_ = hgtest::MakeTempDir("dialogs");
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    questions_ = MakeRestoreQuestionWindows();
  }
  std::string folder_;
  RestoreQuestions questions_;
};

}  // namespace

TEST_F(RestoreDialogsTest, OverwriteDialogShowsFiveThousandMillionBytesAndYesToAllAnswers) {
  const std::string existing = folder_ + "/big.bin";
  { std::ofstream(existing).close(); }
  std::filesystem::resize_file(existing, kFiveThousandMillion);  // sparse
  OverwriteQuestion question;
  question.existingPath = platform::ToWindowsPath(existing);
  question.entry.uncompressedSize = kFiveThousandMillion;
  SetEntryName(question.entry, "big.bin");
  SetEntryTimeText(question.entry, FormatEntryTimeText(2024, 3, 7, 14, 5, 9).c_str());

  // Inside the dialog's own loop: read the entry's size from the screen, then click "Yes To All"
  // with xdotool; the dialog must end by that click (an answerer that runs out of time closes it).
  hgtest::DialogAnswerer answerer;
  hgtest::BackgroundInput click;
  std::string read;
  bool started = false;
  // Cancel only stands for the plan: the condition never holds, so it is never pressed.
  answerer.Press(
      {kCancelRestore},
      [&] {
        wxWindow* dialog = hgtest::WaitForWindowWithId(IDD_OVERWRITE_CONFIRM, std::chrono::milliseconds(0));
        if (dialog == nullptr) return false;
        wxWindow* size = platform::FindDesignedControl(*dialog, IDC_ENTRY_SIZE);
        if (!started && size != nullptr) read = ReadText(*dialog, PartOf(*dialog, *size));
        started = true;
        wxWindow* yesToAll = platform::FindDesignedControl(*dialog, kReplaceAll);
        if (yesToAll == nullptr) return false;
        const wxPoint centre = yesToAll->GetScreenRect().GetPosition() + yesToAll->GetSize() / 2;
        click.StartWhenIdle([centre] { return hgtest::MouseAt(centre); });
        return false;
      },
      std::chrono::seconds(30));
  std::atomic<bool> answered{false};
  int answer = 0;
  bool shown = false;
  std::thread worker([&] {
    shown = questions_.overwrite(question, answer);
    answered = true;
  });
  hgtest::RunEventsUntil([&] { return answered.load(); }, std::chrono::seconds(60));
  worker.join();
  EXPECT_TRUE(click.Wait());
  EXPECT_NE(read.find("5,000,000,000 bytes"), std::string::npos) << read;
  EXPECT_TRUE(shown);
  EXPECT_EQ(answer, kReplaceAll);
}

TEST_F(RestoreDialogsTest, DecryptionDialogKeepsUseForAllHiddenAndOkTakesTheCode) {
  CodeQuestion question;
  question.prompt = "Enter the decryption code for C:\\Backups\\T.zip";
  hgtest::DialogAnswerer answerer;
  hgtest::BackgroundInput typing;
  std::string read;
  bool useForAllShown = true;
  bool started = false;
  answerer.Press(
      {kCodeSkipFile},
      [&] {
        wxWindow* dialog = hgtest::WaitForWindowWithId(IDD_EXTRACT_DECRYPT, std::chrono::milliseconds(0));
        if (dialog == nullptr) return false;
        if (!started) {
          wxWindow* useForAll = platform::FindDesignedControl(*dialog, IDC_USE_FOR_ALL);
          useForAllShown = useForAll == nullptr || useForAll->IsShown();
          read = ReadText(*dialog, wxRect(wxPoint(0, 0), dialog->GetSize()));
        }
        started = true;
        // The user types the code and presses Return: OK is the default button. Select-all first
        // makes a resent attempt replace, not append to, what an earlier one typed.
        const wxString title = static_cast<wxDialog*>(dialog)->GetTitle();
        typing.StartWhenIdle([title] {
          return hgtest::FocusTopLevel(title) && hgtest::Xdotool("key --clearmodifiers ctrl+a") &&
                 hgtest::Xdotool("type --delay 30 sesame") && hgtest::Xdotool("key Return");
        });
        return false;
      },
      std::chrono::seconds(30));
  std::atomic<bool> answered{false};
  CodeAnswer answer;
  bool shown = false;
  std::thread worker([&] {
    shown = questions_.code(question, answer);
    answered = true;
  });
  hgtest::RunEventsUntil([&] { return answered.load(); }, std::chrono::seconds(60));
  worker.join();
  EXPECT_TRUE(typing.Wait());
  EXPECT_TRUE(shown);
  EXPECT_FALSE(useForAllShown);
  EXPECT_NE(read.find("decryption code"), std::string::npos) << read;
  EXPECT_EQ(read.find("Use for All"), std::string::npos) << read;
  EXPECT_EQ(answer.button, kCodeOk);
  EXPECT_EQ(answer.code, "sesame");
}

}  // namespace harrowg9
