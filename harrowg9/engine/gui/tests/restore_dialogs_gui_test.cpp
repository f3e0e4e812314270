// The restore's two dialogs as a user meets them: asked from a worker, shown on the main thread,
// read back from the screen with tesseract and answered with xdotool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/image.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "harrowg9/engine/gui/restore_question_windows.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "records/entry_time_text.h"

namespace harrowg9 {
namespace {

constexpr int IDD_OVERWRITE_CONFIRM = 131;
constexpr int IDC_ENTRY_SIZE = 1008;
constexpr int IDD_EXTRACT_DECRYPT = 3989;
constexpr int IDC_USE_FOR_ALL = 7;
constexpr std::uint64_t kFiveThousandMillion = 5000000000ull;

// Runs a shell command on a thread of its own while the main thread serves wx, so the program
// answers the input the command sends; true when it exited 0.
bool RunWhileServing(const std::string& command) {
  std::atomic<int> status{-1};
  std::atomic<bool> done{false};
  std::thread runner([&] {
    status = std::system(command.c_str());
    done = true;
  });
  hgtest::RunEventsUntil([&] { return done.load(); }, std::chrono::seconds(30));
  runner.join();
  return status == 0;
}

// The text tesseract reads in a part of the window, enlarged three times.
std::string ReadText(wxWindow& window, const wxRect& part, const std::string& folder, const std::string& name) {
  wxImage screen;
  if (!hgtest::CaptureScreen(window, screen)) return {};
  screen.SaveFile(wxString::FromUTF8(folder + "/" + name + "-window.png"), wxBITMAP_TYPE_PNG);
  wxImage crop = screen.GetSubImage(part);
  crop.Rescale(crop.GetWidth() * 3, crop.GetHeight() * 3, wxIMAGE_QUALITY_HIGH);
  const std::string png = folder + "/" + name + ".png";
  crop.SaveFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG);
  const std::string out = folder + "/" + name;
  if (std::system(("tesseract '" + png + "' '" + out + "' --psm 6 >/dev/null 2>&1").c_str()) != 0) return {};
  return hgtest::ReadFile(out + ".txt");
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

  std::atomic<bool> answered{false};
  int answer = 0;
  bool shown = false;
  std::thread worker([&] {
    shown = questions_.overwrite(question, answer);
    answered = true;
  });
  wxWindow* dialog = hgtest::WaitForWindowWithId(IDD_OVERWRITE_CONFIRM);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetLabel(), "Harrowgleam - Confirm File Replace");
  wxWindow* size = platform::FindDesignedControl(*dialog, IDC_ENTRY_SIZE);
  ASSERT_NE(size, nullptr);
  const std::string read = ReadText(*dialog, PartOf(*dialog, *size), folder_, "entry-size");
  EXPECT_NE(read.find("5,000,000,000 bytes"), std::string::npos) << read;

  wxWindow* yesToAll = platform::FindDesignedControl(*dialog, kReplaceAll);
  ASSERT_NE(yesToAll, nullptr);
  const wxPoint centre = yesToAll->GetScreenRect().GetPosition() + yesToAll->GetSize() / 2;
  EXPECT_TRUE(RunWhileServing("xdotool mousemove --sync " + std::to_string(centre.x) + " " + std::to_string(centre.y) +
                              " click 1"));
  hgtest::RunEventsUntil([&] { return answered.load(); });
  worker.join();
  EXPECT_TRUE(shown);
  EXPECT_EQ(answer, kReplaceAll);
}

TEST_F(RestoreDialogsTest, DecryptionDialogKeepsUseForAllHiddenAndTakesTheTypedCode) {
  CodeQuestion question;
  question.prompt = "Enter the decryption code for C:\\Backups\\T.zip";
  std::atomic<bool> answered{false};
  CodeAnswer answer;
  std::thread worker([&] {
    questions_.code(question, answer);
    answered = true;
  });
  wxWindow* dialog = hgtest::WaitForWindowWithId(IDD_EXTRACT_DECRYPT);
  ASSERT_NE(dialog, nullptr);
  wxWindow* useForAll = platform::FindDesignedControl(*dialog, IDC_USE_FOR_ALL);
  ASSERT_NE(useForAll, nullptr);
  EXPECT_FALSE(useForAll->IsShown());
  const std::string read = ReadText(*dialog, wxRect(wxPoint(0, 0), dialog->GetSize()), folder_, "decrypt");
  EXPECT_NE(read.find("decryption code"), std::string::npos) << read;
  EXPECT_EQ(read.find("Use for All"), std::string::npos) << read;

  // The code field has the focus: typed keys and Return answer OK.
  EXPECT_TRUE(RunWhileServing("xdotool search --sync --onlyvisible --name '^Decryption Code$' windowfocus %1 "
                              "type --delay 20 sesame && xdotool key Return"));
  hgtest::RunEventsUntil([&] { return answered.load(); });
  worker.join();
  EXPECT_EQ(answer.button, kCodeOk);
  EXPECT_EQ(answer.code, "sesame");
}

}  // namespace harrowg9
