// The small controls as a user meets them on a display: names typed into the name edit, paths
// handed to the drop list's drop target, event-log lines sent from a worker and read back from
// screenshots, and the link clicked with the pointer.
#include <gtest/gtest.h>

#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "controls/gui/fa_edit.h"
#include "controls/gui/file_drop_list_ctrl.h"
#include "controls/gui/rich_edit_ctrl_gs.h"
#include "controls/gui/static_link.h"
#include "controls/control_messages.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/draw/gdi_types.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/window_messages.h"
#include "platform/process/shell_launcher.h"
#include "platform/ui/message_beep.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Places real controls on a frame and panel, feeds them through xdotool, direct calls or window
// messages, and compares what they report or draw. Side effects end in substitutes:
// SmallControlsTest counts the beeps, and this launcher records the argument list and reports
// success without starting a program. Keys and clicks arrive through the event loop, so tests wait
// with RunEventsUntil before they check a result. ShowFrame has to come before any such input,
// because it brings the frame up and gives it the focus.
class RecordingLauncher : public ShellLauncher {
 public:
  bool Launch(const std::vector<std::string>& argv, const std::string&) override {
    launched.push_back(argv);
    return true;
  }
  std::vector<std::vector<std::string>> launched;
};

class SmallControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here returns before the frame exists. The test body is then left out but TearDown
    // still runs, which is why it tests frame for null.
    if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool drives the windows";
    // Image handlers are registered for the whole process, so the lookup keeps a second test from
    // adding another PNG handler. wxImage owns the one that is added.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    // The handler captures this fixture, so TearDown has to remove it before the fixture is gone.
    SetMessageBeepHandler([this](UINT) { ++beeps; });
    frame = new wxFrame(nullptr, wxID_ANY, "Small controls", wxPoint(30, 30), wxSize(420, 300));
    panel = new wxPanel(frame);
  }
  void TearDown() override {
    SetMessageBeepHandler(nullptr);
    // Destroying the frame takes the panel and the controls on it along, so tests create them with
    // new and do not delete them.
    if (frame != nullptr) frame->Destroy();
  }
  void ShowFrame(wxWindow& control) {
    frame->Show();
    frame->Raise();
    // IsShownOnScreen also asks the control's parents, so it turns true only once the frame itself
    // is shown.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return control.IsShownOnScreen(); }));
    ASSERT_TRUE(hgtest::FocusTopLevel("Small controls"));
  }

  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
  int beeps = 0;
};

TEST_F(SmallControlsTest, TheNameEditRefusesASlashWithOneBeep) {
  auto* edit = new CFAEdit(panel, 10, wxPoint(10, 10), wxSize(200, -1));
  ShowFrame(*edit);
  edit->SetFocus();
  // Keys go to whichever window has the focus, so typing waits until the edit really has it.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return edit->HasFocus(); }));
  ASSERT_TRUE(hgtest::Xdotool("type --delay 50 a/b"));
  // The b is typed after the slash, so once the text reads "ab" the slash has already been handled
  // and the beep count is final.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return edit->GetValue() == "ab"; })) << edit->GetValue();
  EXPECT_EQ(beeps, 1);
}

TEST_F(SmallControlsTest, DroppedPathsReachTheCallbackWithTheirKinds) {
  const std::string dir = hgtest::MakeTempDir("drop");
  hgtest::WriteFile(dir + "/a.txt", "a");
  // The folder beside the file; MakeTempDir would make a fresh folder elsewhere under the root.
  std::filesystem::create_directory(dir + "/Docs");
  auto* list = new CFileDropListCtrl(panel, 11, wxPoint(10, 10), wxSize(300, 200), wxLC_REPORT);
  std::vector<std::pair<std::string, int>> received;
  FileDropMode mode;
  mode.mode = kDropFiles | kDropFolders | kDropToCallback;
  mode.callback = [&](HWND control, const std::string& path, int kind) {
    EXPECT_EQ(control, WindowHandleOf(list));
    received.emplace_back(path, kind);
  };
  ASSERT_EQ(list->SetDropMode(mode), TRUE);
  ShowFrame(*list);
  // The drop target is taken from the control and called directly, which tests the drop without a
  // real drag by the pointer.
  auto* target = dynamic_cast<wxFileDropTarget*>(list->GetDropTarget());
  ASSERT_NE(target, nullptr);
  wxArrayString names;
  names.Add(wxString::FromUTF8(dir + "/a.txt"));
  // This path is never created. It is neither a file nor a folder, so it must not reach the
  // callback, while the names around it still do.
  names.Add(wxString::FromUTF8(dir + "/missing"));
  names.Add(wxString::FromUTF8(dir + "/Docs"));
  EXPECT_TRUE(target->OnDropFiles(5, 5, names));
  const std::vector<std::pair<std::string, int>> expected = {{ToWindowsPath(dir + "/a.txt"), kDroppedFile},
                                                             {ToWindowsPath(dir + "/Docs"), kDroppedFolder}};
  EXPECT_EQ(received, expected);
  // With kDropToCallback the paths go to the callback and the list itself gains no rows.
  EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(SmallControlsTest, TheDefaultHandOnTellsTheParentOnceAPath) {
  const std::string dir = hgtest::MakeTempDir("drop");
  hgtest::WriteFile(dir + "/a.txt", "a");
  hgtest::WriteFile(dir + "/b.txt", "b");
  auto* list = new CFileDropListCtrl(panel, 11, wxPoint(10, 10), wxSize(300, 200), wxLC_LIST);
  std::vector<std::string> told;
  SetWindowMessageHandler(panel, WM_FILELIST_DROPPED, [&](WPARAM wParam, LPARAM) {
    if (auto path = TakeOwned<std::string>(wParam)) told.push_back(*path);
    return 0;
  });
  // The list shows a.txt already: only b.txt is handed on.
  list->InsertItem(0, wxString::FromUTF8(ToWindowsPath(dir + "/a.txt")));
  ShowFrame(*list);
  list->OnDropFiles({dir + "/a.txt", dir + "/b.txt"});
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !told.empty(); }));
  // The condition is never true, so this runs events for the full 100 ms. A second message would
  // arrive in that time and make told longer than the one expected path.
  hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(told, std::vector<std::string>{ToWindowsPath(dir + "/b.txt")});
  // The one row is the item inserted above; handing b.txt to the parent adds none.
  EXPECT_EQ(list->GetItemCount(), 1);
}

// The limits leave a gap for blended edge pixels: (255, 0, 0) is red ink, while (255, 128, 128) is
// neither red nor dark. No pixel can be both, since red has to be above 180 for one and below 90
// for the other.
bool IsRedInk(const wxImage& image, int x, int y) {
  return image.GetRed(x, y) > 180 && image.GetGreen(x, y) < 90 && image.GetBlue(x, y) < 90;
}
bool IsDarkInk(const wxImage& image, int x, int y) {
  return image.GetRed(x, y) < 90 && image.GetGreen(x, y) < 90 && image.GetBlue(x, y) < 90;
}

TEST_F(SmallControlsTest, EventLogLinesFromAWorkerKeepTheirColoursAndTheViewFollowsTheEnd) {
  if (!hgtest::HaveProgram("tesseract")) GTEST_SKIP() << "tesseract reads the log";
  auto* log = new CRichEditCtrlGS(panel, 12, wxPoint(10, 10), wxSize(380, 110));
  ShowFrame(*log);
  const HWND handle = WindowHandleOf(log);
  std::atomic<bool> sent{false};
  std::thread worker([handle, &sent] {
    for (int line = 1; line <= 8; ++line) {
      // SendMessage returns only after the line was handled, so the pointer to this local string
      // stays valid for as long as the control needs it.
      const std::string text = "Copied file number " + std::to_string(line) + "\n";
      SendMessage(handle, UM_RUN_LOG_LINE, reinterpret_cast<WPARAM>(text.c_str()), 0);
    }
    const std::string error = "Error: drive not ready\n";
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red; the 0 sent with the other
    // lines is black.
    SendMessage(handle, UM_RUN_LOG_LINE, reinterpret_cast<WPARAM>(error.c_str()), 0x0000FF);
    const std::string last = "Backup finished\n";
    SendMessage(handle, UM_RUN_LOG_LINE, reinterpret_cast<WPARAM>(last.c_str()), 0);
    sent = true;
  });
  // The worker's sends are answered while the main thread runs events.
  while (!sent) hgtest::RunEventsUntil([&] { return sent.load(); });
  // Joining is possible only now. While a send is still waiting, the main thread has to run
  // events, and a join would block both threads.
  worker.join();
  EXPECT_TRUE(log->GetValue().StartsWith("Copied file number 1\n"));
  wxImage shot;
  std::string text;
  // Ten lines and room for six: the view has followed the end when the last line shows.
  // A native text control raises no paint events of its own: the panel's screenshot holds it.
  const bool read = hgtest::RunEventsUntil([&] {
    wxImage whole;
    if (!hgtest::CaptureScreen(*panel, whole)) return false;
    // GetRect is relative to the parent, which is the panel just captured, so it cuts the log out
    // of that picture directly.
    shot = whole.GetSubImage(log->GetRect());
    // The lowest lines, whole: a line cut at the top edge confuses the reader.
    text = hgtest::ReadText(shot.GetSubImage(wxRect(0, shot.GetHeight() / 2, shot.GetWidth(), shot.GetHeight() / 2)));
    // Both phrases are required, so the picture kept in shot holds the last black line and the red
    // line that the colour count below needs.
    return text.find("finished") != std::string::npos && text.find("drive not ready") != std::string::npos;
  });
  // The picture is saved before the assertion, so it is there to look at when the reading failed.
  shot.SaveFile(wxString::FromUTF8(hgtest::Root() + "/event-log.png"), wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(read) << text;
  // The red line has red ink and no black; the lines around it black ink and no red.
  int redRows = 0, darkRows = 0, mixedRows = 0;
  // Each pixel row is classed by the ink found in it: red only, dark only, both, or none. Blank
  // rows count nowhere, and the rightmost 20 columns are left out.
  for (int y = 0; y < shot.GetHeight(); ++y) {
    bool red = false, dark = false;
    for (int x = 0; x < shot.GetWidth() - 20; ++x) {
      red = red || IsRedInk(shot, x, y);
      dark = dark || IsDarkInk(shot, x, y);
    }
    redRows += red && !dark;
    darkRows += dark && !red;
    mixedRows += red && dark;
  }
  EXPECT_GT(redRows, 3);
  EXPECT_GT(darkRows, 3);
  // Text lines lie in separate pixel rows, so a row with both inks would mean that one line's
  // colour had run into another.
  EXPECT_EQ(mixedRows, 0);
}

TEST_F(SmallControlsTest, TheLinkOpensItsTargetOrBeepsAndStaysUnvisited) {
  auto launcher = std::make_shared<RecordingLauncher>();
  // The launcher is process-wide, so the previous one is kept and put back at the end.
  const auto previous = SetShellLauncher(launcher);
  const std::string dir = hgtest::MakeTempDir("link");
  hgtest::WriteFile(dir + "/readme.txt", "r");
  auto* good = new CStaticLink(panel, 13, "Read me", ToWindowsPath(dir + "/readme.txt"), wxPoint(10, 10));
  auto* bad = new CStaticLink(panel, 14, "Nowhere", ToWindowsPath(dir + "/missing.txt"), wxPoint(10, 50));
  auto* typed = new CStaticLink(panel, 15, "By keys", ToWindowsPath(dir + "/readme.txt"), wxPoint(10, 90));
  ShowFrame(*bad);
  // The bad link is clicked first. The single launch counted after the good link then also shows
  // that this click launched nothing.
  ASSERT_TRUE(hgtest::MouseAt(bad->GetScreenRect().GetPosition() + wxPoint(5, 5)));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return beeps == 1; }));
  EXPECT_FALSE(bad->Visited());
  EXPECT_EQ(bad->GetForegroundColour(), wxColour(0, 0, 255));
  ASSERT_TRUE(hgtest::MouseAt(good->GetScreenRect().GetPosition() + wxPoint(5, 5)));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return good->Visited(); }));
  EXPECT_EQ(good->GetForegroundColour(), wxColour(128, 0, 128));
  ASSERT_EQ(launcher->launched.size(), 1u);
  // The link was given a Windows path, yet the launched command has to end with the POSIX path of
  // the same file.
  EXPECT_EQ(launcher->launched[0].back(), dir + "/readme.txt");
  EXPECT_EQ(beeps, 1);

  // A link reached by the keyboard opens on Return.
  typed->SetFocus();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() == typed; }));
  ASSERT_TRUE(hgtest::Xdotool("key Return"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return typed->Visited(); }));
  EXPECT_EQ(launcher->launched.size(), 2u);
  SetShellLauncher(previous);
}

}  // namespace
}  // namespace harrowg9
