// The preview dock as a user meets it: a file that no viewer shows appears as a hex dump with its
// counts in the frame's status bar; a task's log replaces the Event Log tab and shows the run's
// lines and offers "&Clear" to the mouse and the keyboard; Return in the text tool bar's find edit
// reaches the frame as command 128; a font file shows its samples; an animated picture plays; a
// CGM drawing shows its shapes and text. Driven with xdotool, read back from screenshots with
// tesseract.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "controls/gui/gui_tab_wnd.h"
#include "controls/gui/rich_edit_ctrl_gs.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/preview/gui/child_wnd.h"
#include "harrowg9/preview/gui/harrowgleam_preview.h"
#include "harrowg9/preview/gui/tests/preview_pane_fixture.h"
#include "common/preview_helpers.h"
#include "common/preview_host.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/preview/gui/hex_view.h"
#include "harrowg9/preview/gui/preview_view.h"
#include "harrowg9/preview/preview_hosting.h"
#include "lanvik32/lanvik32.h"
#include "hgtest/test_root.h"
#include "platform/gui/testing/display_tools.h"
#include "harrowg9/preview/find_settings.h"
#include "harrowg9/preview/gui/find_content_page.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/rich_edit_messages.h"
#include "platform/registry/app_profile.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

class PreviewPaneTest : public test::PreviewPaneFixture {
 protected:
  PreviewPaneTest() : PreviewPaneFixture(360) {}
  // Whether the last screenshot has a pixel of the text colour (blue) between the two rows.
  bool HasBlueText(int top, int bottom) const {
    for (int y = top; y < bottom && y < shot_.GetHeight(); ++y)
      for (int x = 0; x < shot_.GetWidth(); ++x)
        if (shot_.GetBlue(x, y) > 120 && shot_.GetRed(x, y) < 90 && shot_.GetGreen(x, y) < 90) return true;
    return false;
  }

  // The colour of the screenshot at a point of the general view's client area.
  wxColour ViewPixel(wxPoint at) {
    CPreview* view = pane_->Frame()->GeneralView();
    const wxPoint origin = view->ClientToScreen(at) - pane_->GetScreenPosition();
    return wxColour(shot_.GetRed(origin.x, origin.y), shot_.GetGreen(origin.x, origin.y), shot_.GetBlue(origin.x, origin.y));
  }
  // A screenshot once the view's pixel at `at` has the colour (or the wait ends).
  wxColour WaitForPixel(wxPoint at, const wxColour& colour) {
    wxColour seen;
    hgtest::RunEventsUntil([&] {
      if (!hgtest::CaptureScreen(*pane_, shot_)) return false;
      seen = ViewPixel(at);
      return seen == colour;
    });
    return seen;
  }

};

TEST_F(PreviewPaneTest, UnknownFileShowsAsHexDumpWithItsCounts) {
  // The Event Log tab is in front until the first preview.
  EXPECT_EQ(pane_->Tabs()->GetCurTab(), CharrowgleamPreview::kEventLogTab);
  const std::string path = hgtest::MakeTempDir("pane") + "/data.bin";
  // Mostly bytes above 127: binary, so the general view leaves it to the hex view.
  hgtest::WriteFile(path, std::string("\x4A\x4B\x4C\x4D\x81\x82\x83\x84\x85\x86\x87\x88\x89\x0A\x0B\x0C\x7A", 17));
  hosting_.PreviewFile(path, 0, false);
  ASSERT_EQ(pane_->Frame()->CurrentView(), PreviewViewClass::Hex);
  EXPECT_EQ(pane_->Tabs()->GetCurTab(), CharrowgleamPreview::kPreviewTab);
  const std::string text = ScreenText("hex_dump", "17 bytes");
  // tesseract takes the first zero of an offset at the view's edge for a 6 with some bytes.
  EXPECT_NE(text.find("000000 4A 4B 4C 4D"), std::string::npos) << text;
  EXPECT_NE(text.find("000010 7A"), std::string::npos) << text;
  EXPECT_NE(text.find("17 bytes"), std::string::npos) << text;
  EXPECT_NE(text.find("2 lines"), std::string::npos) << text;

  // A closed preview comes back with the next file.
  hosting_.ClosePreviewWindows();
  EXPECT_FALSE(pane_->Frame()->IsShown());
  hosting_.PreviewFile(path, 0, false);
  EXPECT_TRUE(pane_->Frame()->IsShown());

  // Text size steps down to 6 and stays.
  CHexView* hex = pane_->Frame()->HexView();
  hex->OnCommand(ID_DECREASE_FONT_SIZE);
  hex->OnCommand(ID_DECREASE_FONT_SIZE);
  hex->OnCommand(ID_DECREASE_FONT_SIZE);
  EXPECT_EQ(hex->TextSize(), 6);
}

TEST_F(PreviewPaneTest, TaskLogsReplaceTheEventLogTab) {
  auto* first = pane_->CreateEventLogCtrl();
  auto* second = pane_->CreateEventLogCtrl();
  CCatalogItem firstTask;
  firstTask.m_pLogWnd = platform::WindowHandleOf(first);
  CCatalogItem secondTask;
  secondTask.m_pLogWnd = platform::WindowHandleOf(second);
  const platform::HWND pane = pane_->Handle();
  platform::SendMessage(pane, WM_PREVIEW_RELAYOUT, 11, reinterpret_cast<platform::LPARAM>(&firstTask));
  EXPECT_EQ(pane_->ShownEventLog(), firstTask.m_pLogWnd);
  platform::SendMessage(pane, WM_PREVIEW_RELAYOUT, 12, reinterpret_cast<platform::LPARAM>(&secondTask));
  EXPECT_EQ(pane_->ShownEventLog(), secondTask.m_pLogWnd);
  EXPECT_EQ(pane_->Tabs()->TabCount(), 2);
  // The same task again changes nothing; a task without a log is ignored.
  CCatalogItem noLog;
  platform::SendMessage(pane, WM_PREVIEW_RELAYOUT, 12, reinterpret_cast<platform::LPARAM>(&secondTask));
  platform::SendMessage(pane, WM_PREVIEW_RELAYOUT, 13, reinterpret_cast<platform::LPARAM>(&noLog));
  EXPECT_EQ(pane_->ShownEventLog(), secondTask.m_pLogWnd);
  EXPECT_EQ(pane_->CurrentTaskItem(), 12u);

  const char* line = "Backup of Documents completed\r\n";
  platform::SendMessage(secondTask.m_pLogWnd, UM_RUN_LOG_LINE, reinterpret_cast<platform::WPARAM>(line),
                        platform::RGB(0, 0, 192));
  EXPECT_EQ(pane_->Tabs()->GetCurTab(), CharrowgleamPreview::kEventLogTab);
  const std::string text = ScreenText("event_log", "completed");
  EXPECT_NE(text.find("Backup of Documents completed"), std::string::npos) << text;
  EXPECT_TRUE(HasBlueText(CharrowgleamPreview::kStripHeight, CharrowgleamPreview::kStripHeight + 20))
      << "the line keeps its colour";

  // A height below 25 moves nothing.
  const wxRect before = second->GetRect();
  pane_->OnSize(0, 300, 20);
  EXPECT_EQ(second->GetRect(), before);

  // The log's menu offers "&Clear" to the mouse and to the keyboard alike.
  bool menuOpened = false;
  second->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
    event.Skip();
    if (menuOpened) return;
    menuOpened = true;
    second->CallAfter([] { hgtest::Xdotool("key c"); });
  });
  ASSERT_TRUE(hgtest::FocusTopLevel("Preview pane"));
  for (const char* opening : {"key shift+F10", "key Menu", "click 3"}) {
    SCOPED_TRACE(opening);
    platform::SendMessage(secondTask.m_pLogWnd, UM_RUN_LOG_LINE, reinterpret_cast<platform::WPARAM>(line), 0);
    ASSERT_FALSE(second->GetValue().empty());
    menuOpened = false;
    if (std::string(opening) == "click 3") {
      ASSERT_TRUE(hgtest::MouseAt(second->ClientToScreen(wxPoint(40, 8)), opening));
    } else {
      second->SetFocus();
      ASSERT_TRUE(hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() == second; }));
      ASSERT_TRUE(hgtest::Xdotool(opening));
    }
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return menuOpened && second->GetValue().empty(); }));
  }

  // The shown task goes: the pane's own log takes its place.
  platform::SendMessage(pane, UM_TASK_SCRIPT_CHANGED, 12, 0);
  EXPECT_EQ(pane_->ShownEventLog(), pane_->OwnEventLog());
  EXPECT_EQ(pane_->CurrentTaskItem(), 0u);
}

TEST_F(PreviewPaneTest, ReturnInTheFindEditReachesCommand128) {
  std::vector<platform::UINT> commands;
  const std::string path = hgtest::MakeTempDir("find") + "/notes.txt";
  hgtest::WriteFile(path, "Quarterly invoice summary\n");
  hosting_.PreviewFile(path, 300, false);
  ASSERT_EQ(pane_->Frame()->CurrentView(), PreviewViewClass::General);
  ASSERT_EQ(pane_->Frame()->ShownBand(), static_cast<int>(PreviewToolbar::Text));
  pane_->Frame()->SetCommandObserver([&](platform::UINT id) { commands.push_back(id); });
  wxTextCtrl* edit = pane_->Frame()->FindEdit(PreviewToolbar::Text);
  ASSERT_NE(edit, nullptr);
  // The previewer finds the shown bar and its find edit in the view's record.
  PreviewState* state = pane_->Frame()->ViewState();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->ToolBarWindow, platform::WindowHandleOf(edit->GetParent()));
  EXPECT_EQ(state->FindEditBox, platform::WindowHandleOf(edit));
  TypeIntoFindEdit(edit, "invoice");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !commands.empty(); }));
  EXPECT_EQ(commands.front(), ID_FIND_EDIT_RETURN);
  EXPECT_EQ(edit->GetValue(), "invoice") << "no line break in the edit";
  // The media bar brings its trackbar; a hidden bar is no longer the record's.
  pane_->Frame()->ShowMediaToolBar();
  EXPECT_EQ(state->TrackBarWindow, platform::WindowHandleOf(pane_->Frame()->TrackBar()));
  EXPECT_EQ(state->ToolBarWindow, platform::WindowHandleOf(pane_->Frame()->TrackBar()->GetParent()));
  pane_->Frame()->HideToolBars();
  EXPECT_EQ(state->ToolBarWindow, 0u);
  // Replacing the view hides the tool bar.
  pane_->Frame()->ShowTextToolBar();
  pane_->Frame()->ReplaceView(PreviewViewClass::Hex);
  EXPECT_EQ(pane_->Frame()->ShownBand(), -1);
}

// A 40 x 30 picture: red, a green block round its centre and a blue corner at the top left.
std::string MarkedPicture() {
  std::string ppm = "P3\n40 30\n255\n";
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      if (x < 10 && y < 8)
        ppm += "20 20 220 ";
      else if (x >= 10 && x < 30 && y >= 8 && y < 22)
        ppm += "30 160 90 ";
      else
        ppm += "200 30 30 ";
    }
  return ppm;
}

TEST_F(PreviewPaneTest, PictureAndTextShowInTheGeneralView) {
  if (!hgtest::HaveProgram("pnmtopng")) GTEST_SKIP() << "netpbm makes the picture";
  const std::string folder = hgtest::MakeTempDir("general");
  hgtest::WriteFile(folder + "/marked.ppm", MarkedPicture());
  ASSERT_EQ(hgtest::RunShell("pnmtopng " + folder + "/marked.ppm > " + folder + "/marked.png 2>/dev/null"), 0);
  hosting_.PreviewFile(folder + "/marked.png", 208, false);
  ASSERT_EQ(pane_->Frame()->CurrentView(), PreviewViewClass::General);
  CPreview* view = pane_->Frame()->GeneralView();
  EXPECT_EQ(view->Preview().TypeCode(), 208);
  EXPECT_EQ(WaitForPixel(wxPoint(20, 15), wxColour(30, 160, 90)), wxColour(30, 160, 90));
  EXPECT_EQ(ViewPixel(wxPoint(2, 2)), wxColour(20, 20, 220));
  EXPECT_EQ(ViewPixel(wxPoint(35, 25)), wxColour(200, 30, 30));
  EXPECT_EQ(ViewPixel(wxPoint(60, 50)), wxColour(255, 255, 255)) << "white beyond the picture";
  shot_.SaveFile(wxString::FromUTF8(hgtest::Root() + "/picture.png"), wxBITMAP_TYPE_PNG);
  const std::string status = ScreenText("picture_status", "colors");
  EXPECT_NE(status.find("3 colors"), std::string::npos) << status;  // netpbm wrote a palette of three
  EXPECT_NE(status.find("(40, 30)"), std::string::npos) << status;
  EXPECT_NE(status.find("marked.png"), std::string::npos) << status;

  // Shift+F10 opens the picture menu; "Rotate to Ri&ght" turns the blue corner to the top right.
  bool menuOpened = false;
  std::string menuKey = "g";
  view->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
    event.Skip();
    if (menuOpened) return;
    menuOpened = true;
    view->CallAfter([key = menuKey] { hgtest::Xdotool("key " + key); });
  });
  ASSERT_TRUE(hgtest::FocusTopLevel("Preview pane"));
  view->SetFocus();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() == view; }));
  ASSERT_TRUE(hgtest::Xdotool("key shift+F10"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return menuOpened && view->Preview().State()->ImageRight == 30; }));
  EXPECT_EQ(WaitForPixel(wxPoint(27, 2), wxColour(20, 20, 220)), wxColour(20, 20, 220));
  EXPECT_EQ(ViewPixel(wxPoint(2, 2)), wxColour(200, 30, 30));
  EXPECT_TRUE(view->IsCommandEnabled(ID_UNDO_TRANSFORM));
  shot_.SaveFile(wxString::FromUTF8(hgtest::Root() + "/rotated.png"), wxBITMAP_TYPE_PNG);

  // "&Print..." of the same menu asks for the picture's print options first; Escape prints nothing.
  {
    hgtest::ModalScript script(
        [&](wxDialog& dialog) {
          EXPECT_EQ(dialog.GetTitle(), "Print Image");
          ASSERT_TRUE(hgtest::FocusTopLevel("Print Image"));
          ASSERT_TRUE(hgtest::Xdotool("key Escape"));
        },
        hgtest::ModalScript::Ending::ByInput);
    menuOpened = false;
    menuKey = "p";
    view->SetFocus();
    ASSERT_TRUE(hgtest::Xdotool("key shift+F10"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return script.Ran() && wxTopLevelWindows.size() == 1; }));
    EXPECT_FALSE(script.LeftOpen());
  }

  // A text file shows its lines, with its kind and line count in the status bar.
  hgtest::WriteFile(folder + "/notes.txt", "Quarterly invoice summary\nPaid in full\n");
  hosting_.PreviewFile(folder + "/notes.txt", 300, false);
  ASSERT_EQ(pane_->Frame()->CurrentView(), PreviewViewClass::General);
  const std::string text = ScreenText("text", "Quarterly invoice summary");
  EXPECT_NE(text.find("Quarterly invoice summary"), std::string::npos) << text;
  EXPECT_NE(text.find("Paid in full"), std::string::npos) << text;
  EXPECT_NE(text.find("Text"), std::string::npos) << text;
  EXPECT_EQ(pane_->Frame()->ShownBand(), static_cast<int>(PreviewToolbar::Text));

  // A right click on the text opens the text menu; "&Print..." asks for the text print options.
  CPreview* textView = pane_->Frame()->GeneralView();
  bool textMenuOpened = false;
  textView->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
    event.Skip();
    if (textMenuOpened) return;
    textMenuOpened = true;
    textView->CallAfter([] { hgtest::Xdotool("key p"); });
  });
  hgtest::ModalScript script(
      [&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Print Text");
        ASSERT_TRUE(hgtest::FocusTopLevel("Print Text"));
        ASSERT_TRUE(hgtest::Xdotool("key Escape"));
      },
      hgtest::ModalScript::Ending::ByInput);
  ASSERT_TRUE(hgtest::MouseAt(textView->ClientToScreen(wxPoint(60, 40)), "click 3"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return script.Ran() && wxTopLevelWindows.size() == 1; }));
  EXPECT_TRUE(textMenuOpened);
  EXPECT_FALSE(script.LeftOpen());
}

// An animated GIF plays in the view: its frames follow each other on the screen, and the first
// comes back for the next pass.
TEST_F(PreviewPaneTest, AnimatedPicturePlaysItsFramesOnTheScreen) {
  if (!hgtest::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick makes the animation";
  const std::string folder = hgtest::MakeTempDir("animation");
  const std::string gif = folder + "/blink.gif";
  ASSERT_EQ(hgtest::RunShell("convert -delay 40 -size 900x700 xc:'rgb(200,30,30)' xc:'rgb(20,20,220)' -loop 3 +map " + gif +
                             " 2>/dev/null"),
            0);
  // One colour table for both frames (+map), as the composite keeps indices; each frame stays
  // 0.4 s, long enough for a screenshot of a loaded machine to catch it. An animation is known
  // by its looping extension right after the colour table; ImageMagick puts the first frame's
  // control extension before it, so it moves to the front.
  std::string bytes = hgtest::ReadFile(gif);
  const std::size_t looping = bytes.find("\x21\xFF\x0BNETSCAPE2.0");
  const std::size_t control = bytes.find("\x21\xF9");
  ASSERT_TRUE(looping != std::string::npos && control < looping);
  const std::string block = bytes.substr(looping, 19);
  bytes.erase(looping, block.size());
  bytes.insert(control, block);
  hgtest::WriteFile(gif, bytes);
  hosting_.PreviewFile(gif, 201, false);
  ASSERT_EQ(pane_->Frame()->CurrentView(), PreviewViewClass::General);
  const wxColour red(200, 30, 30), blue(20, 20, 220);
  EXPECT_EQ(WaitForPixel(wxPoint(20, 15), red), red);
  EXPECT_EQ(WaitForPixel(wxPoint(20, 15), blue), blue) << "the second frame did not follow";
  shot_.SaveFile(wxString::FromUTF8(hgtest::Root() + "/second_frame.png"), wxBITMAP_TYPE_PNG);
  EXPECT_EQ(WaitForPixel(wxPoint(20, 15), red), red) << "the animation did not start its next pass";

  // While it plays, the picture's rows stay where they are; its columns still scroll.
  CPreview* view = pane_->Frame()->GeneralView();
  ASSERT_NE(view->Preview().State()->MediaPlaying, 0);
  for (const int orientation : {wxVERTICAL, wxHORIZONTAL}) {
    wxScrollWinEvent page(wxEVT_SCROLLWIN_PAGEDOWN, 0, orientation);
    view->GetEventHandler()->ProcessEvent(page);
  }
  EXPECT_EQ(view->GetScrollPos(wxVERTICAL), 0);
  EXPECT_GT(view->GetScrollPos(wxHORIZONTAL), 0);
}

TEST_F(PreviewPaneTest, FindSheetStoresItsChoicesAndSelectsTheHit) {
  ResetFindHistory();
  const std::string path = hgtest::MakeTempDir("find") + "/letter.txt";
  hgtest::WriteFile(path, "alpha beta\nbravo charlie\n");
  hosting_.PreviewFile(path, 300, false);
  CPreview* view = pane_->Frame()->GeneralView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->IsCommandEnabled(ID_FIND_TEXT));
  bool wholeWordOffWithErrors = false;
  bool wholeWordBackWhenExact = false;
  {
    hgtest::ModalScript script(
        [&](wxDialog& dialog) {
          EXPECT_EQ(dialog.GetTitle(), "Find");
          wxWindow* wholeWord = hgtest::FindShownControl(dialog, CFindContentPage::IDC_WHOLE_WORD);
          ASSERT_NE(wholeWord, nullptr);
          ASSERT_TRUE(hgtest::FocusTopLevel("Find"));
          ASSERT_TRUE(hgtest::Xdotool("type --delay 20 charlie"));
          ASSERT_TRUE(hgtest::Xdotool("key alt+e"));
          wholeWordOffWithErrors = hgtest::RunEventsUntil([&] { return !wholeWord->IsEnabled(); });
          ASSERT_TRUE(hgtest::Xdotool("key alt+x"));
          wholeWordBackWhenExact = hgtest::RunEventsUntil([&] { return wholeWord->IsEnabled(); });
          ASSERT_TRUE(hgtest::Xdotool("key alt+a"));
          ASSERT_TRUE(hgtest::Xdotool("key Return"));
        },
        hgtest::ModalScript::Ending::ByInput);
    view->CallAfter([view] { view->OnCommand(ID_FIND_TEXT); });
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return script.Ran() && wxTopLevelWindows.size() == 1; }));
    EXPECT_FALSE(script.LeftOpen());
  }
  EXPECT_TRUE(wholeWordOffWithErrors);
  EXPECT_TRUE(wholeWordBackWhenExact);
  EXPECT_STREQ(settings_.block->FindText, "charlie");
  EXPECT_EQ(settings_.block->FindMatchCase, 1u);
  EXPECT_EQ(settings_.block->FindApproximate, 0u);
  EXPECT_EQ(FindHistory(), std::vector<std::string>{"charlie"});
  EXPECT_EQ(pane_->Frame()->FindEdit(PreviewToolbar::Text)->GetValue(), "charlie");
  // The hit is selected in the text.
  platform::CHARRANGE selected;
  platform::SendMessage(view->Preview().State()->ContentWindow, platform::EM_EXGETSEL, 0,
                        reinterpret_cast<platform::LPARAM>(&selected));
  EXPECT_EQ(selected.cpMin, 17);
  EXPECT_EQ(selected.cpMax, 24);
  ResetFindHistory();
}


TEST_F(PreviewPaneTest, FontFileShowsItsSamplesInTheGeneralView) {
  const std::string path = std::string(HG_DOCUMENT_FIXTURES) + "/harrowprobe.ttf";
  hosting_.PreviewFile(path, 7, false);
  ASSERT_EQ(pane_->Frame()->CurrentView(), PreviewViewClass::General);
  CPreview* view = pane_->Frame()->GeneralView();
  EXPECT_EQ(view->Preview().TypeCode(), 7);
  // Larger samples read better; each step repaints the view, which draws them again.
  for (int step = 0; step < 10; ++step) view->OnCommand(ID_INCREASE_FONT_SIZE);
  EXPECT_EQ(view->Preview().State()->ZoomStep, 21);
  const std::string text = ScreenText("font", "0123456789");
  EXPECT_NE(text.find("ABCDEFGHIJ"), std::string::npos) << text;
  EXPECT_NE(text.find("0123456789"), std::string::npos) << text;
  // The name line, in the small default font, read enlarged.
  std::string name;
  EXPECT_TRUE(hgtest::RunEventsUntil([&] {
    wxImage picture;
    if (!hgtest::CaptureScreen(*view, picture)) return false;
    const wxImage line = picture.GetSubImage(wxRect(0, 0, 240, 16));
    name = hgtest::ReadText(line.Scale(line.GetWidth() * 4, line.GetHeight() * 4, wxIMAGE_QUALITY_HIGH));
    return name.find("Harrowprobe Sans") != std::string::npos;
  })) << name;
}

TEST_F(PreviewPaneTest, CgmDrawingShowsInTheGeneralView) {
  const std::string path = std::string(HG_DOCUMENT_FIXTURES) + "/drawings/scene.cgm";
  hosting_.PreviewFile(path, 23, false);
  ASSERT_EQ(pane_->Frame()->CurrentView(), PreviewViewClass::General);
  CPreview* view = pane_->Frame()->GeneralView();
  EXPECT_EQ(view->Preview().TypeCode(), 23);
  // The 1000 x 500 picture fills the view's width or height, centred; the red rectangle's middle
  // is at (175, 375) of the picture, y pointing up.
  const wxSize client = view->GetClientSize();
  const double scale = std::min(client.x / 1000.0, client.y / 500.0);
  const int left = static_cast<int>((client.x - 1000 * scale) / 2), top = static_cast<int>((client.y - 500 * scale) / 2);
  const wxPoint red(left + static_cast<int>(175 * scale), top + static_cast<int>(125 * scale));
  EXPECT_EQ(WaitForPixel(red, wxColour(0xDC, 0, 0)), wxColour(0xDC, 0, 0));
  EXPECT_EQ(ViewPixel(wxPoint(left + static_cast<int>(980 * scale), top + static_cast<int>(20 * scale))), *wxWHITE);
  // The text hangs from its point (360, 250), read enlarged.
  std::string text;
  EXPECT_TRUE(hgtest::RunEventsUntil([&] {
    wxImage picture;
    if (!hgtest::CaptureScreen(*view, picture)) return false;
    const wxImage words = picture.GetSubImage(wxRect(left + static_cast<int>(340 * scale), top + static_cast<int>(240 * scale),
                                                     static_cast<int>(200 * scale), static_cast<int>(60 * scale)));
    text = hgtest::ReadText(words.Scale(words.GetWidth() * 3, words.GetHeight() * 3, wxIMAGE_QUALITY_HIGH));
    return text.find("CGM") != std::string::npos;
  })) << text;
}

TEST_F(PreviewPaneTest, WpgDrawingShowsInTheGeneralView) {
  // tools/make_wpg_fixtures.py's lines picture: a red triangle top right, a blue rectangle bottom
  // left, fitted into the view with its aspect kept.
  const std::string path = std::string(HG_DOCUMENT_FIXTURES) + "/wpg/wpg2_lines.wpg";
  hosting_.PreviewFile(path, 24, false);
  ASSERT_EQ(pane_->Frame()->CurrentView(), PreviewViewClass::General);
  CPreview* view = pane_->Frame()->GeneralView();
  EXPECT_EQ(view->Preview().TypeCode(), 24);
  const auto count = [](const wxImage& image, int x0, int y0, int x1, int y1, unsigned char r, unsigned char g,
                        unsigned char b) {
    int found = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        found += image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b ? 1 : 0;
    return found;
  };
  wxImage shot;
  EXPECT_TRUE(hgtest::RunEventsUntil([&] {
    if (!hgtest::CaptureScreen(*view, shot)) return false;
    const int w = shot.GetWidth(), h = shot.GetHeight();
    return count(shot, w / 2, 0, w, h / 2, 255, 0, 0) > 50 && count(shot, 0, h / 2, w / 2, h, 0, 0, 255) > 50;
  }));
  const int w = shot.GetWidth(), h = shot.GetHeight();
  EXPECT_EQ(count(shot, 0, 0, w / 2, h / 2, 255, 0, 0), 0) << "the triangle is on the right";
  EXPECT_EQ(count(shot, w / 2, h / 2, w, h, 0, 0, 255), 0) << "the blue rectangle is on the left";
}

}  // namespace
}  // namespace harrowg9
