// Web pages and sounds in the preview dock as a user meets them: an HTML page shows in the
// general view's web page control (tesseract reads its heading), its text grows with Increase
// Font Size and a refresh shows the file's new content; a WAV file plays in the movie control,
// its length shows in the status bar, playing moves the trackbar, Stop rewinds it and Play
// starts again; a MIDI sequence plays too. A word typed into the find edit is found on the page;
// the media menu's commands work from the keyboard; a video's picture shows at its own size with
// "Video Window" on.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/frame.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include "common/preview_helpers.h"
#include "common/preview_host.h"
#include "controls/gui/gui_tool_button.h"
#include "controls/gui/trans_tool_bar.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/preview_options.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/preview/gui/child_wnd.h"
#include "harrowg9/preview/gui/harrowgleam_preview.h"
#include "harrowg9/preview/gui/tests/preview_pane_fixture.h"
#include "harrowg9/preview/gui/preview_view.h"
#include "harrowg9/preview/preview_hosting.h"
#include "hgtest/test_root.h"
#include "lanvik32/image/packed_dib.h"
#include "platform/base/path_map.h"
#include "lanvik32/lanvik32.h"
#include "platform/kernel/clipboard.h"
#include "platform/gui/testing/background_input.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

class WebAndMovieTest : public test::PreviewPaneFixture {
 protected:
  WebAndMovieTest() : PreviewPaneFixture(420) {}
  // The pixels of the last screenshot inside the general view whose colour passes `counted`.
  int PixelsInView(const std::function<bool(int r, int g, int b)>& counted) {
    CPreview* view = pane_->Frame()->GeneralView();
    const wxPoint origin = view->GetScreenPosition() - pane_->GetScreenPosition();
    const wxSize size = view->GetClientSize();
    int pixels = 0;
    for (int y = std::max(0, origin.y); y < std::min(shot_.GetHeight(), origin.y + size.y); ++y)
      for (int x = std::max(0, origin.x); x < std::min(shot_.GetWidth(), origin.x + size.x); ++x)
        if (counted(shot_.GetRed(x, y), shot_.GetGreen(x, y), shot_.GetBlue(x, y))) ++pixels;
    return pixels;
  }
  // The dark (text) pixels.
  int DarkPixelsInView() {
    return PixelsInView([](int r, int g, int b) { return r < 80 && g < 80 && b < 80; });
  }
  // The light grey a page's marked text has behind it.
  int MarkedPixelsInView() {
    return PixelsInView([](int r, int g, int b) { return r == g && g == b && r >= 215 && r <= 245; });
  }
  // The status bar's text as tesseract reads it, once `shown` holds for it (or the wait ends).
  std::string StatusText(const std::function<bool(const std::string&)>& shown) {
    CMyStatusBar* statusBar = pane_->Frame()->StatusBar();
    std::string text;
    if (statusBar == nullptr) return text;
    hgtest::RunEventsUntil([&] {
      if (!hgtest::CaptureScreen(*statusBar, shot_)) return false;
      text = hgtest::ReadText(shot_);
      return shown(text);
    });
    return text;
  }
  // With the keyboard: Shift+F10 opens the view's menu, and once it shows, `key` picks an item.
  // The keys go from a thread of their own, as the menu's loop holds the test's.
  void PickFromMenuByKey(CPreview* view, const std::string& key, const std::function<bool()>& done) {
    std::atomic<bool> open{false};
    std::atomic<bool> closed{false};
    auto opened = [&open](wxMenuEvent& event) {
      open = true;
      event.Skip();
    };
    auto gone = [&closed](wxMenuEvent& event) {
      closed = true;
      event.Skip();
    };
    view->Bind(wxEVT_MENU_OPEN, opened);
    view->Bind(wxEVT_MENU_CLOSE, gone);
    view->SetFocus();
    hgtest::BackgroundInput input;
    input.StartWhenIdle([&open, &closed, key] {
      const auto waitFor = [](const std::atomic<bool>& flag) {
        for (int polls = 0; polls < 500 && !flag; ++polls) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return flag.load();
      };
      if (!hgtest::Xdotool("key shift+F10") || !waitFor(open)) return false;
      if (hgtest::Xdotool("key " + key) && waitFor(closed)) return true;
      // A menu the keys did not close would hold the test up.
      hgtest::Xdotool("key Escape");
      return false;
    });
    EXPECT_TRUE(hgtest::RunEventsUntil(done)) << "menu item " << key;
    EXPECT_TRUE(input.Wait()) << "menu item " << key;
    view->Unbind(wxEVT_MENU_OPEN, opened);
    view->Unbind(wxEVT_MENU_CLOSE, gone);
  }
};

std::string Page(const std::string& heading) {
  return "<html><body style=\"background:#fff;color:#000;font-family:'DejaVu Sans'\"><h1>" + heading +
         "</h1></body></html>";
}

// A mono 16-bit WAV of a tone lasting `seconds`.
std::string ToneWav(int seconds) {
  constexpr std::uint32_t kRate = 8000;
  const std::uint32_t samples = kRate * static_cast<std::uint32_t>(seconds);
  std::string wav;
  auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) wav += static_cast<char>(v >> (8 * i)); };
  auto put16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) wav += static_cast<char>(v >> (8 * i)); };
  wav += "RIFF";
  put32(36 + samples * 2);
  wav += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(1);
  put32(kRate);
  put32(kRate * 2);
  put16(2);
  put16(16);
  wav += "data";
  put32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i)
    put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / kRate))));
  return wav;
}

TEST_F(WebAndMovieTest, HtmlPageShowsGrowsAndRefreshes) {
  const std::string path = hgtest::MakeTempDir("web") + "/harbour.html";
  hgtest::WriteFile(path, Page("Harbour Lights"));
  hosting_.PreviewFile(path, 307, false);
  ASSERT_EQ(pane_->Frame()->CurrentView(), PreviewViewClass::General);
  CPreview* view = pane_->Frame()->GeneralView();
  ASSERT_EQ(view->Preview().TypeCode(), 501) << "no web page control could be made here";
  const std::string text = ScreenText("page", "Harbour Lights");
  EXPECT_NE(text.find("Harbour Lights"), std::string::npos) << text;
  const int before = DarkPixelsInView();
  ASSERT_GT(before, 0);

  // Two steps of Increase Font Size: the heading takes half as much room again each way.
  view->OnCommand(ID_INCREASE_FONT_SIZE);
  view->OnCommand(ID_INCREASE_FONT_SIZE);
  EXPECT_EQ(view->Preview().State()->ZoomStep, 3);
  int after = 0;
  hgtest::RunEventsUntil([&] {
    if (!hgtest::CaptureScreen(*pane_, shot_)) return false;
    after = DarkPixelsInView();
    return after > before * 3 / 2;
  });
  shot_.SaveFile(wxString::FromUTF8(hgtest::Root() + "/zoomed.png"), wxBITMAP_TYPE_PNG);
  EXPECT_GT(after, before * 3 / 2) << before;

  // Refresh reloads the page from the file.
  hgtest::WriteFile(path, Page("Quiet Meadow"));
  view->OnCommand(ID_PREVIEW_REFRESH);
  const std::string reloaded = ScreenText("refreshed", "Quiet Meadow");
  EXPECT_NE(reloaded.find("Quiet Meadow"), std::string::npos) << reloaded;

  // A page shown as text goes to the web page control on command 136.
  hosting_.PreviewFile(path, 300, false);
  view = pane_->Frame()->GeneralView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Preview().TypeCode(), 300);
  EXPECT_NE(ScreenText("as_text", "<h1>").find("<h1>"), std::string::npos);
  platform::SendMessage(view->Handle(), platform::WM_COMMAND, 136, 0);
  EXPECT_EQ(view->Preview().TypeCode(), 501);
  const std::string shown = ScreenText("shown_again", "Quiet Meadow");
  EXPECT_NE(shown.find("Quiet Meadow"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("<h1>"), std::string::npos) << shown;

  // A Word document is not the browser engine's: it goes on to the document previewer, with the
  // status bar the page had hidden.
  ASSERT_FALSE(pane_->Frame()->StatusBar()->IsShown());
  hosting_.PreviewFile(std::string(HG_DOCUMENT_FIXTURES) + "/word97_plain.doc", 302, false);
  view = pane_->Frame()->GeneralView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(pane_->Frame()->StatusBar()->IsShown());
  EXPECT_GE(view->Preview().TypeCode(), 301);
  EXPECT_LE(view->Preview().TypeCode(), 305);
  hosting_.PreviewFile(path, 300, false);
  view = pane_->Frame()->GeneralView();
  platform::SendMessage(view->Handle(), platform::WM_COMMAND, 136, 0);

  // Releasing the view's content takes the control's window away.
  EXPECT_FALSE(view->GetChildren().empty());
  view->Preview().Close();
  hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_TRUE(view->GetChildren().empty());
}

TEST_F(WebAndMovieTest, WavPlaysStopsAndPlaysAgain) {
  const std::string path = hgtest::MakeTempDir("movie") + "/tone.wav";
  hgtest::WriteFile(path, ToneWav(3));
  hosting_.PreviewFile(path, 104, false);
  ASSERT_EQ(pane_->Frame()->CurrentView(), PreviewViewClass::General);
  CPreview* view = pane_->Frame()->GeneralView();
  ASSERT_EQ(view->Preview().TypeCode(), 500) << "no media control could be made here";
  const PreviewState* state = view->Preview().State();
  wxSlider* track = pane_->Frame()->TrackBar();

  // It starts by itself once open, and the trackbar follows the sound.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return state->MediaPlaying != 0 && track->GetValue() > 0; }))
      << "open " << state->MediaOpen << " playing " << state->MediaPlaying << " length " << state->MediaLength;
  EXPECT_NEAR(static_cast<double>(state->MediaLength), 3000.0, 50.0);
  // The status bar gives the length and the wave format.
  const std::string status = StatusText([](const std::string& text) { return text.find("8.00 kHz") != std::string::npos; });
  EXPECT_NE(status.find("00:03; mono/16 bits; 8.00 kHz"), std::string::npos) << status;

  // A click on the media bar's Stop rewinds; one on Play starts again from the start.
  auto* bar = dynamic_cast<CTransToolBar*>(track->GetParent());
  ASSERT_NE(bar, nullptr);
  // Each click is handled before the next: the sound may have ended by itself, so the state
  // alone does not show that a click arrived.
  auto click = [&](int command) {
    CGuiToolButton* button = bar->ButtonFor(command);
    ASSERT_NE(button, nullptr) << command;
    const auto released = std::make_shared<bool>(false);
    button->Bind(wxEVT_LEFT_UP, [released](wxMouseEvent& event) {
      *released = true;
      event.Skip();
    });
    const wxRect place = button->GetScreenRect();
    ASSERT_TRUE(hgtest::MouseAt(wxPoint(place.x + place.width / 2, place.y + place.height / 2)));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return *released; })) << command;
  };
  EXPECT_TRUE(view->IsCommandEnabled(ID_MEDIA_STOP));
  click(ID_MEDIA_STOP);
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return state->MediaPlaying == 0; }));
  EXPECT_EQ(track->GetValue(), 0);
  EXPECT_TRUE(view->IsCommandEnabled(ID_MEDIA_PLAY));
  EXPECT_FALSE(view->IsCommandEnabled(ID_MEDIA_PAUSE));
  click(ID_MEDIA_PLAY);
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return state->MediaPlaying != 0 && track->GetValue() > 0; }));

  // A sound has no frame to copy.
  EXPECT_FALSE(view->IsCommandEnabled(ID_PREVIEW_COPY));
  // Sound off is the preview option, kept for the next file; the menu item is checked while on.
  EXPECT_TRUE(view->Preview().IsCommandChecked(ID_MEDIA_SOUND));
  view->OnCommand(ID_MEDIA_SOUND);
  EXPECT_FALSE(view->Preview().IsCommandChecked(ID_MEDIA_SOUND));
  EXPECT_EQ(GetPreviewProcessOptions().block.soundOff, 1);
  view->OnCommand(ID_MEDIA_SOUND);
  EXPECT_EQ(GetPreviewProcessOptions().block.soundOff, 0);

  // Pause holds the place; the trackbar then seeks.
  view->OnCommand(ID_MEDIA_PAUSE);
  EXPECT_EQ(state->MediaPlaying, 0);
  track->SetValue(50);
  view->Preview().OnTrackBar(50);
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return state->MediaPosition >= 1400 && state->MediaPosition <= 1600; }))
      << state->MediaPosition;

  // Under a video's code it plays in the same control, with the media bar's commands.
  hosting_.PreviewFile(path, 102, false);
  view = pane_->Frame()->GeneralView();
  ASSERT_NE(view, nullptr);
  state = view->Preview().State();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->TypeCode, 102);
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return state->MediaPlaying != 0; }));
  EXPECT_TRUE(view->IsCommandEnabled(ID_MEDIA_PAUSE));

  // Releasing the content while it plays stops the player and takes its window away.
  view->Preview().Close();
  hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_TRUE(view->GetChildren().empty());
}

// A MIDI sequence (made by tools/make_midi_fixture.py) plays in the same control through the
// installed synthesizer and its sound set: four seconds long, and playing.
TEST_F(WebAndMovieTest, MidiSequencePlays) {
  hosting_.PreviewFile(std::string(HG_MEDIA_FIXTURES) + "/scale.mid", 105, false);
  CPreview* view = pane_->Frame()->GeneralView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Preview().TypeCode(), 500) << "no media control could be made here";
  const PreviewState* state = view->Preview().State();
  // The synthesizer reads the whole sound set (150 MB) before the first note: on a machine busy
  // with other tests that took longer than a window's usual wait.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return state->MediaPlaying != 0 && state->MediaPosition > 0; },
                                     std::chrono::seconds(120)))
      << "open " << state->MediaOpen << " playing " << state->MediaPlaying << " length " << state->MediaLength;
  EXPECT_NEAR(static_cast<double>(state->MediaLength), 4000.0, 300.0);
  view->Preview().Close();
}

// The user types a word into the text bar's find edit and presses Return: the page's match is
// selected and marked, and the word is kept as the find text. The pane then closes with the page
// still shown.
TEST_F(WebAndMovieTest, AWordTypedInTheFindEditIsFoundOnThePage) {
  const std::string path = hgtest::MakeTempDir("webfind") + "/lanterns.html";
  hgtest::WriteFile(path, Page("Harbour Lights") + "<p style=\"font-size:24px\">The keeper lights the lanterns at dusk</p>");
  // The program names its files in their Windows form.
  hosting_.PreviewFile(platform::ToWindowsPath(path), 307, false);
  CPreview* view = pane_->Frame()->GeneralView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Preview().TypeCode(), 501) << "no web page control could be made here";
  wxWebView* page = nullptr;
  for (wxWindow* child : view->GetChildren())
    if (auto* web = dynamic_cast<wxWebView*>(child)) page = web;
  ASSERT_NE(page, nullptr);
  EXPECT_NE(ScreenText("page", "lanterns").find("lanterns"), std::string::npos);
  const int markedBefore = MarkedPixelsInView();

  TypeIntoFindEdit(pane_->Frame()->FindEdit(PreviewToolbar::Text), "keeper");
  if (HasFatalFailure()) return;
  // The match is marked on the screen, and it is the page's selection.
  int markedAfter = 0;
  hgtest::RunEventsUntil([&] {
    if (!hgtest::CaptureScreen(*pane_, shot_)) return false;
    markedAfter = MarkedPixelsInView();
    return markedAfter > markedBefore + 300;
  });
  shot_.SaveFile(wxString::FromUTF8(hgtest::Root() + "/found.png"), wxBITMAP_TYPE_PNG);
  EXPECT_GT(markedAfter, markedBefore + 300);
  wxString selected;
  EXPECT_TRUE(page->RunScript("window.getSelection().toString()", &selected));
  EXPECT_EQ(selected, "keeper");
  EXPECT_STREQ(PreviewHost().settings->FindText, "keeper");
}

// The media menu's commands from the keyboard: Shift+F10, then the item's letter.
TEST_F(WebAndMovieTest, MediaCommandsByKeys) {
  const std::string path = hgtest::MakeTempDir("mediakeys") + "/tone.wav";
  hgtest::WriteFile(path, ToneWav(4));
  hosting_.PreviewFile(platform::ToWindowsPath(path), 104, false);
  CPreview* view = pane_->Frame()->GeneralView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Preview().TypeCode(), 500) << "no media control could be made here";
  const PreviewState* state = view->Preview().State();
  wxSlider* track = pane_->Frame()->TrackBar();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return state->MediaPlaying != 0 && track->GetValue() > 0; }));
  ASSERT_TRUE(hgtest::FocusTopLevel("Preview pane"));

  // "Pa&use" and "So&und" share their letter: the first press picks Pause, the second Sound.
  PickFromMenuByKey(view, "u Return", [&] { return state->MediaPlaying == 0; });
  const std::uint32_t paused = state->MediaPosition;
  EXPECT_GT(paused, 0u);
  PickFromMenuByKey(view, "y", [&] { return state->MediaPlaying != 0 && state->MediaPosition > paused; });  // Pla&y
  PickFromMenuByKey(view, "s", [&] { return state->MediaPlaying == 0 && track->GetValue() == 0; });  // &Stop
  EXPECT_EQ(state->MediaPosition, 0u);
  PickFromMenuByKey(view, "u u Return", [&] { return GetPreviewProcessOptions().block.soundOff == 1; });
  PickFromMenuByKey(view, "u u Return", [&] { return GetPreviewProcessOptions().block.soundOff == 0; });
}

// A video plays in the movie control: with "Video Window" on at its own size in the view's corner,
// where the frame shown is the frame the decoder made.
class VideoTest : public WebAndMovieTest {
 protected:
  void PrepareSettings() override { SetVideoWindow(1); }
  void TearDown() override {
    SetVideoWindow(0);
    WebAndMovieTest::TearDown();
  }
  static void SetVideoWindow(int on) {
    PreviewProcessOptions options = GetPreviewProcessOptions();
    options.block.videoWindow = on;
    SetPreviewProcessOptions(options);
  }
};

TEST_F(VideoTest, FramesShowAtTheVideosOwnSize) {
  const std::string folder = HG_VIDEO_FIXTURES;
  hosting_.PreviewFile(folder + "/frames.avi", 100, false);
  CPreview* view = pane_->Frame()->GeneralView();
  ASSERT_NE(view, nullptr);
  const PreviewState* state = view->Preview().State();
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->TypeCode, 500) << "no media control could be made here";
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return state->MediaPlaying != 0 && state->MediaPosition != 0; }));
  // Paused at once: the picture is looked at below, and at its end (six seconds) the video is
  // rewound and stopped, its window black; on a busy machine reading the status bar took longer.
  view->OnCommand(ID_MEDIA_PAUSE);
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return state->MediaPlaying == 0; }));
  EXPECT_EQ(state->VideoWidth, 40);
  EXPECT_EQ(state->VideoHeight, 30);
  EXPECT_EQ(state->MciIsAviVideo, 1);
  // A video counts in frames: its 60 frames at 10 a second, the place in the status bar.
  EXPECT_EQ(state->MediaLength, 60u);
  EXPECT_FLOAT_EQ(state->ZoomFactorX, 100.0f / 60.0f);
  // The reading may take the spaces round the colon or leave them.
  std::string status = StatusText([](std::string text) {
    std::erase(text, ' ');
    return text.find(":60") != std::string::npos && text.find("00:06") != std::string::npos;
  });
  std::erase(status, ' ');
  EXPECT_NE(status.find(":60"), std::string::npos) << status;
  EXPECT_NE(status.find("00:06"), std::string::npos) << status;

  // The picture stands in the corner: the test picture's colour bars, as the decoder made them,
  // show inside the video's 40 x 30 pixels and nowhere to its right.
  std::ifstream answer(folder + "/frames-avi-0.rgb", std::ios::binary);
  const std::vector<unsigned char> frame{std::istreambuf_iterator<char>(answer), {}};
  ASSERT_EQ(frame.size(), 40u * 30u * 3u);
  const wxPoint corner = view->ClientToScreen(wxPoint(0, 0)) - pane_->GetScreenPosition();
  // The bars along the picture's upper middle row.
  std::vector<wxColour> bars;
  for (int x = 12; x < 30; x += 3) {
    const unsigned char* bar = &frame[static_cast<std::size_t>((8 * 40 + x) * 3)];
    bars.emplace_back(bar[0], bar[1], bar[2]);
  }
  const auto shownIn = [&](const wxColour& colour, int left, int right) {
    for (int y = corner.y; y < corner.y + 30; ++y)
      for (int x = corner.x + left; x < corner.x + right; ++x)
        if (std::abs(shot_.GetRed(x, y) - colour.Red()) + std::abs(shot_.GetGreen(x, y) - colour.Green()) +
                std::abs(shot_.GetBlue(x, y) - colour.Blue()) < 60)
          return true;
    return false;
  };
  int shownBars = 0;
  hgtest::RunEventsUntil([&] {
    if (!hgtest::CaptureScreen(*pane_, shot_)) return false;
    shownBars = static_cast<int>(std::count_if(bars.begin(), bars.end(), [&](const wxColour& c) { return shownIn(c, 0, 40); }));
    return shownBars == static_cast<int>(bars.size());
  });
  shot_.SaveFile(wxString::FromUTF8(hgtest::Root() + "/video.png"), wxBITMAP_TYPE_PNG);
  EXPECT_EQ(shownBars, static_cast<int>(bars.size()));
  EXPECT_EQ(std::count_if(bars.begin(), bars.end(), [&](const wxColour& c) { return shownIn(c, 60, 200); }), 0);
  // Copy takes the frame the video stands at, decoded from the file at its own size.
  ASSERT_TRUE(view->IsCommandEnabled(ID_PREVIEW_COPY));
  view->OnCommand(ID_PREVIEW_COPY);
  ASSERT_TRUE(platform::OpenClipboard(view->Handle()));
  const auto copied = static_cast<platform::HGLOBAL>(platform::GetClipboardData(platform::CF_DIB));
  {
    lanvik32::LockedDib dib(copied);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib.Layout().width, 40);
    EXPECT_EQ(dib.Layout().height, 30);
  }
  platform::CloseClipboard();
  // Beside the video the view stays as it was: the control takes only the video's size.
  EXPECT_EQ(view->GetChildren().front()->GetSize(), wxSize(40, 30));
}

}  // namespace
}  // namespace harrowg9
