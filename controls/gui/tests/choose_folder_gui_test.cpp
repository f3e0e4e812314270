// The program's own folder picker on a display: typed paths, the create button and the tree as
// a user reads it.
#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "common/path_queries.h"
#include "controls/choose_folder.h"
#include "controls/gui/control_windows.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/base/drive_table.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

using namespace platform;

constexpr char kTitle[] = "Select the Destination Folder";

// Tesseract reads dark text on a light ground; a selected row is the other way round.
wxImage DarkOnLight(const wxImage& picture) {
  wxImage grey = picture.ConvertToGreyscale();
  unsigned char* data = grey.GetData();
  // A greyscale wxImage still stores three bytes a pixel, so the loops below run over width *
  // height * 3 bytes.
  const int bytes = grey.GetWidth() * grey.GetHeight() * 3;
  long sum = 0;
  for (int i = 0; i < bytes; ++i) sum += data[i];
  // The mean tells ground from text, because the ground fills most of a row: a mean of 60 is a
  // dark row and is inverted (30 becomes 225), while a mean of 200 is left alone. The test on
  // bytes keeps an empty picture from dividing by zero.
  if (bytes && sum / bytes < 128)
    for (int i = 0; i < bytes; ++i) data[i] = 255 - data[i];
  return grey;
}

// Gives each test a fresh data directory as D: and a prompter whose complaints become test
// failures. The prompter is declared before scope because scope is initialised from it.
class ChooseFolderWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = hgtest::MakeTempDir("data");
    std::filesystem::create_directories(data + "/Reports");
    ASSERT_EQ(DeclareVirtualDrive({data, DRIVE_FIXED, "DATA"}, 'D'), 'D');
    InstallControlWindows();
  }
  void TearDown() override {
    SetChooseFolderWindow({});
    RemoveVirtualDrive('D');
  }

  static wxTreeCtrl& Tree(wxDialog& dialog) { return *dynamic_cast<wxTreeCtrl*>(FindDesignedControl(dialog, 1002)); }
  static wxTextCtrl& Edit(wxDialog& dialog) { return *dynamic_cast<wxTextCtrl*>(FindDesignedControl(dialog, 11208)); }

  std::string data;
  std::shared_ptr<ScriptedPrompter> prompter =
      std::make_shared<ScriptedPrompter>([](const std::string& message) { ADD_FAILURE() << message; });
  ScopedPrompter scope{prompter};
};

TEST_F(ChooseFolderWindowTest, ATypedMissingFolderIsMadeAfterAskingAndReturned) {
  // The answer is queued before the dialog opens and is tied to the exact question, which names
  // the folder in POSIX form. PendingAnswers() being 0 at the end shows that the question was put.
  prompter->AnswerMessageBox(IDYES, "This folder " + data + "/Reports/May does not exist.  Do you want to create it?");
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), kTitle);
    wxTreeCtrl& tree = Tree(dialog);
    ASSERT_TRUE(tree.GetSelection().IsOk());
    // The start folder is passed as "d:\reports"; the row shows the name as it is spelled on disk.
    EXPECT_EQ(tree.GetItemText(tree.GetSelection()), "Reports");
    EXPECT_EQ(Edit(dialog).GetValue(), data + "/Reports");
    wxWindow* create = FindDesignedControl(dialog, 11002);
    // Creating is offered only for a folder that is not there yet: off for Reports, on once "/May"
    // has been typed.
    EXPECT_FALSE(create->IsEnabled());

    wxImage screen;
    ASSERT_TRUE(hgtest::CaptureScreen(dialog, screen));
    const std::string shot = hgtest::Root() + "/choose_folder.png";
    ASSERT_TRUE(hgtest::SaveScreenshot(dialog, shot));
    std::printf("screenshot: %s\n", shot.c_str());
    // The places come first, read from the screen as they are named: the home above all.
    wxTreeItemIdValue cookie;
    const wxTreeItemId home = tree.GetFirstChild(tree.GetRootItem(), cookie);
    EXPECT_EQ(tree.GetItemText(home), "Home");
    for (const wxTreeItemId& item : {home, tree.GetSelection()}) {
      wxRect rect;
      ASSERT_TRUE(tree.GetBoundingRect(item, rect, true));
      // The row's rectangle is in the tree's client coordinates but the picture is of the dialog,
      // so it is shifted by the tree's place in the dialog. The intersection below keeps the cut
      // inside the picture, as GetSubImage requires.
      rect.Offset(tree.GetPosition() + tree.GetClientAreaOrigin());
      const std::string read = hgtest::ReadText(DarkOnLight(screen.GetSubImage(rect.Intersect(wxRect(screen.GetSize())))));
      EXPECT_NE(read.find(tree.GetItemText(item).utf8_string()), std::string::npos) << "read as: " << read;
    }

    ASSERT_TRUE(hgtest::FocusTopLevel(kTitle));
    Edit(dialog).SetFocus();
    // The keys must land after the existing path; typed elsewhere, "/May" would not give data +
    // "/Reports/May".
    Edit(dialog).SetInsertionPointEnd();
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 '/May'"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return Edit(dialog).GetValue() == data + "/Reports/May"; }));
    EXPECT_TRUE(create->IsEnabled());
    EXPECT_EQ(tree.GetItemText(tree.GetSelection()), "Reports");
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_EQ(ChooseFolder(0, kTitle, "d:\\reports", true), "D:\\Reports\\May");
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(GetPathKind("D:\\Reports\\May"), PATH_FOLDER);
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
}

TEST_F(ChooseFolderWindowTest, TheCreateButtonMakesTheFolderAndCancelReturnsNothing) {
  hgtest::ModalScript script([&](wxDialog& dialog) {
    wxTreeCtrl& tree = Tree(dialog);
    ASSERT_TRUE(hgtest::FocusTopLevel("Folder"));
    Edit(dialog).SetFocus();
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 'D:\\New'"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return Edit(dialog).GetValue() == "D:\\New"; }));
    EXPECT_EQ(tree.GetItemText(tree.GetSelection()), "DATA (" + data + ")");
    // No answer is queued in this test: the button makes the folder without a question, unlike OK
    // in the test above.
    EXPECT_TRUE(hgtest::PressControl(dialog, 11002));
    EXPECT_EQ(GetPathKind("D:\\New"), PATH_FOLDER);
    EXPECT_EQ(tree.GetItemText(tree.GetSelection()), "New");
    EXPECT_FALSE(FindDesignedControl(dialog, 11002)->IsEnabled());
    // The folder is already on disk by now; cancelling only makes the call return an empty string.
    EXPECT_TRUE(hgtest::PressControl(dialog, IDCANCEL));
  });
  EXPECT_EQ(ChooseFolder(0, "Folder", "", true), "");
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
}

// A person types the folder as the desktop shows it, character by character, from an empty
// field: each prefix is looked up in the tree as it grows. A folder on the way may hold many
// files (a full downloads folder), which must not hold the typing up: it is typed through in
// about the time a bare one takes.
TEST_F(ChooseFolderWindowTest, AFolderTypedInPosixFormFromAnEmptyFieldIsReachedAndReturned) {
  using std::chrono::steady_clock;
  // Holds the first round's time, the yardstick for the second round with 11000 files.
  steady_clock::duration bare{};
  for (const int filesOnTheWay : {0, 11000}) {
    SCOPED_TRACE(filesOnTheWay);
    // The files go into the directory that also holds Reports, so the typed path leads through
    // them. Each temporary stream closes at once and leaves an empty file.
    for (int i = 0; i < filesOnTheWay; ++i) std::ofstream(data + "/file " + std::to_string(i) + ".txt");
    steady_clock::duration taken{};
    hgtest::ModalScript script([&](wxDialog& dialog) {
      wxTreeCtrl& tree = Tree(dialog);
      ASSERT_TRUE(hgtest::FocusTopLevel("Folder"));
      Edit(dialog).SetFocus();
      const std::string typed = data + "/Reports";
      // The clock starts once the dialog is open and focused, so only the typing and the lookups
      // it sets off are timed.
      const steady_clock::time_point start = steady_clock::now();
      ASSERT_TRUE(hgtest::Xdotool("type --delay 20 '" + typed + "'"));
      ASSERT_TRUE(hgtest::RunEventsUntil([&] { return Edit(dialog).GetValue() == typed; }))
          << Edit(dialog).GetValue().utf8_string();
      taken = steady_clock::now() - start;
      EXPECT_EQ(tree.GetItemText(tree.GetSelection()), "Reports");
      EXPECT_TRUE(FindDesignedControl(dialog, IDOK)->IsEnabled());
      EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
    });
    EXPECT_EQ(ChooseFolder(0, "Folder", "", true), "D:\\Reports");
    EXPECT_FALSE(script.LeftOpen());
    // The limit is three times the bare round but at least five seconds: a bare round of 1 s
    // allows 5 s, one of 2 s allows 6 s. The floor keeps a short yardstick from making the test
    // fail on small delays.
    if (filesOnTheWay == 0) bare = taken;
    else EXPECT_LT(taken, std::max<steady_clock::duration>(3 * bare, std::chrono::seconds(5)));
  }
}

}  // namespace
}  // namespace harrowg9
