// The text views as a user meets them on a display: an RTF preview read back from the screen,
// its line count as the status bar reads it, Find Next moving the selection, and a right click
// reaching the preview window without moving the selection, and word wrap toggled.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/preview_state_window.h"
#include "hgtest/test_root.h"
#include "lanvik32/documents/rtf_reader.h"
#include "lanvik32/documents/text_find.h"
#include "lanvik32/documents/text_views.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/rich_edit_messages.h"
#include "platform/kernel/window_messages.h"
#include "platform/kernel/window_requests.h"

namespace {

using namespace platform;

std::string Selection(HWND edit) {
  CHARRANGE range;
  SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  return GetWindowText(edit).substr(range.cpMin, range.cpMax - range.cpMin);
}

TEST(TextViewsOnScreen, RtfPreviewFindNextAndRightClick) {
  const ViewerSettingsAllocation settings = AllocateViewerSettingsBlock();
  ViewerSettingsBlock* block = LANVIK32Init(settings.handle);
  ASSERT_NE(block, nullptr);

  auto* frame = new wxFrame(nullptr, wxID_ANY, "Text preview", wxDefaultPosition, wxSize(640, 420));
  auto* preview = new wxWindow(frame, wxID_ANY);
  const HWND window = WindowHandleOf(preview);
  PreviewState* state = AttachPreviewState(window);
  ASSERT_NE(state, nullptr);
  int rightClicks = 0;
  SetWindowMessageHandler(preview, WM_RBUTTONDOWN, [&](WPARAM, LPARAM) -> LRESULT {
    ++rightClicks;
    return 0;
  });
  frame->Show();

  ASSERT_EQ(OpenRTF(window, hgtest::DataPath("report.rtf").c_str()), 1);
  const HWND edit = state->ContentWindow;
  wxWindow* child = WindowFromHandle(edit);
  ASSERT_NE(child, nullptr) << "the preview's child is a toolkit window";
  EXPECT_TRUE(child->IsShown());

  std::string read;
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    wxImage picture;
    if (!hgtest::CaptureScreen(*frame, picture)) return false;
    read = hgtest::ReadText(picture);
    return read.find("Quarterly Report") != std::string::npos && read.find("underlined") != std::string::npos;
  })) << "read: " << read;
  if (const char* keep = std::getenv("HG_SCREENSHOT_DIR")) hgtest::SaveScreenshot(*frame, std::string(keep) + "/rtf_preview.png");
  // Six paragraphs and the empty line after the last break.
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 7);
  // The printer reads the shown runs and the default format back from the child.
  std::vector<RichTextRun> runs;
  ASSERT_TRUE(SendMessage(edit, EM_GETRICHTEXT, 0, reinterpret_cast<LPARAM>(&runs)));
  const std::vector<RichTextRun> fromFile = lanvik32::ReadRtf(hgtest::ReadFile(hgtest::DataPath("report.rtf"))).runs;
  ASSERT_EQ(runs.size(), fromFile.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, fromFile[i].text);
    EXPECT_EQ(runs[i].effects, fromFile[i].effects);
    EXPECT_EQ(runs[i].face, fromFile[i].face);
  }
  CHARFORMAT defaults;
  ASSERT_TRUE(SendMessage(edit, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&defaults)));
  EXPECT_FALSE(defaults.szFaceName.empty());

  // Find, then Find Next through the hits of "line": whole words aren't asked for, so the one
  // inside "underlined" comes between "first line" and "Last line".
  std::strcpy(block->FindText, "line");
  block->FindWholeWord = 0;
  FindTextinFile(window, nullptr);
  ASSERT_EQ(state->FindHit, 1);
  ASSERT_EQ(FindRTF(window), 1);
  EXPECT_EQ(Selection(edit), "line");
  const std::string text = GetWindowText(edit);
  CHARRANGE first;
  SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_EQ(first.cpMin, static_cast<LONG>(text.find("line")));
  ASSERT_EQ(FindRTF(window), 1);
  CHARRANGE inWord;
  SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&inWord));
  EXPECT_EQ(inWord.cpMin, static_cast<LONG>(text.find("underlined") + 5));
  EXPECT_EQ(Selection(edit), "line");
  ASSERT_EQ(FindRTF(window), 1);
  CHARRANGE last;
  SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&last));
  EXPECT_EQ(last.cpMin, static_cast<LONG>(text.find("Last line") + 5));
  EXPECT_EQ(last.cpMax, last.cpMin + 4);
  EXPECT_EQ(FindRTF(window), 0);

  // A right click on the text goes to the preview window; the selection stays.
  const wxPoint inside = child->ClientToScreen(wxPoint(30, 12));
  ASSERT_TRUE(hgtest::MouseAt(inside, "click 3"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return rightClicks == 1; }));
  CHARRANGE after;
  SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&after));
  EXPECT_EQ(after.cpMin, last.cpMin);
  EXPECT_EQ(after.cpMax, last.cpMax);

  SendMessage(edit, WM_CLOSE, 0, 0);
  FreePreviewState(window);
  frame->Destroy();
}

// An RTF an office suite wrote (tools/make_office_fixtures.sh): its bold heading and its text
// on the screen, its paragraphs as the status bar counts them, and Find Next moving through
// every hit, the later ones behind accented letters and a euro sign.
TEST(TextViewsOnScreen, OfficeSuiteRtfShowsItsBoldHeading) {
  const ViewerSettingsAllocation settings = AllocateViewerSettingsBlock();
  ASSERT_NE(LANVIK32Init(settings.handle), nullptr);
  const std::string path = hgtest::DataPath("office.rtf");
  const std::vector<RichTextRun> runs = lanvik32::ReadRtf(hgtest::ReadFile(path)).runs;
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front().text.substr(0, 9), "Quarterly");
  EXPECT_NE(runs.front().effects & CFE_BOLD, 0u);

  auto* frame = new wxFrame(nullptr, wxID_ANY, "Document preview", wxDefaultPosition, wxSize(760, 420));
  auto* preview = new wxWindow(frame, wxID_ANY);
  const HWND window = WindowHandleOf(preview);
  ASSERT_NE(AttachPreviewState(window), nullptr);
  frame->Show();
  ASSERT_EQ(OpenRTF(window, path.c_str()), 1);
  const HWND edit = FindPreviewState(window)->ContentWindow;

  std::string read;
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    wxImage picture;
    if (!hgtest::CaptureScreen(*frame, picture)) return false;
    read = hgtest::ReadText(picture);
    return read.find("Quarterly Backup Report") != std::string::npos && read.find("ends the report") != std::string::npos;
  })) << "read: " << read;
  // Five paragraphs and the empty line after the last break.
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 6);

  ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  std::strcpy(block->FindText, "the");
  block->FindMatchCase = 0;
  block->FindWholeWord = 0;
  FindTextinFile(window, nullptr);
  ASSERT_EQ(FindPreviewState(window)->FindHit, 1);
  std::string lowered = GetWindowText(edit);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<LONG> expected;
  for (std::size_t at = lowered.find("the"); at != std::string::npos; at = lowered.find("the", at + 3)) {
    expected.push_back(static_cast<LONG>(at));
  }
  ASSERT_EQ(expected.size(), 4u) << "The archive, the accounts, The last, the report";
  for (const LONG hit : expected) {
    ASSERT_EQ(FindRTF(window), 1) << hit;
    CHARRANGE range;
    SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.cpMin, hit);
    EXPECT_EQ(range.cpMax, hit + 3);
  }
  EXPECT_EQ(FindRTF(window), 0);
  EXPECT_EQ(FindRTF(window), 0);

  SendMessage(edit, WM_CLOSE, 0, 0);
  FreePreviewState(window);
  frame->Destroy();
}

// Word wrap as the user toggles it: off, the end of a long line lies past the window's right
// edge; on, it wraps into view; off again, it is gone. The text is not loaded again, so the
// selection stays where it was.
TEST(TextViewsOnScreen, WordWrapTogglesWithoutReloading) {
  const ViewerSettingsAllocation settings = AllocateViewerSettingsBlock();
  ViewerSettingsBlock* block = LANVIK32Init(settings.handle);
  ASSERT_NE(block, nullptr);
  block->ScreenPixelsPerInchX = 96;  // the host writes the screen's resolution at start
  const std::string path = hgtest::MakeTempDir() + "/notes.txt";
  hgtest::WriteFile(path,
                    "Backup notes start with this long line that keeps going well past the right edge of the "
                    "window and closes with Tuesday evening\r\nShort line\r\n");

  auto* frame = new wxFrame(nullptr, wxID_ANY, "Wrapped text", wxDefaultPosition, wxSize(480, 320));
  auto* preview = new wxWindow(frame, wxID_ANY);
  const HWND window = WindowHandleOf(preview);
  PreviewState* state = AttachPreviewState(window);
  ASSERT_NE(state, nullptr);
  state->WrapToWindow = 0;
  frame->Show();
  ASSERT_EQ(OpenText(window, path.c_str()), 1);
  const HWND edit = state->ContentWindow;
  const std::string text = GetWindowText(edit);
  CHARRANGE chosen{0, 6};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&chosen));

  const auto shows = [&](bool lineEnd) {
    std::string read;
    const bool seen = hgtest::RunEventsUntil([&] {
      wxImage picture;
      if (!hgtest::CaptureScreen(*frame, picture)) return false;
      read = hgtest::ReadText(picture);
      return read.find("start with this") != std::string::npos && read.find("Short line") != std::string::npos &&
             (read.find("Tuesday evening") != std::string::npos) == lineEnd;
    });
    EXPECT_TRUE(seen) << (lineEnd ? "wrapped" : "unwrapped") << ", read: " << read;
  };
  shows(false);
  for (const int wrap : {1, 0}) {
    state->WrapToWindow = wrap;
    SetEditWidth(window, edit);
    shows(wrap != 0);
    EXPECT_EQ(GetWindowText(edit), text);
    CHARRANGE kept;
    SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&kept));
    EXPECT_EQ(kept.cpMin, chosen.cpMin);
    EXPECT_EQ(kept.cpMax, chosen.cpMax);
  }

  SendMessage(edit, WM_CLOSE, 0, 0);
  FreePreviewState(window);
  frame->Destroy();
}

}  // namespace
