// The splash screen on the display: the picture shows where the style puts it, a transparent
// colour cuts the window to the picture's shape, its text is drawn, and Hide takes it away.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/weakref.h>

#include "harrowg9/shell/gui/splash_screen_window.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "hgtest/test_root.h"

namespace harrowg9 {
namespace {

// A red disc on magenta: magenta is the colour that is cut away.
wxBitmap Disc() {
  wxBitmap bitmap(200, 200);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
  dc.Clear();
  dc.SetPen(*wxRED_PEN);
  dc.SetBrush(*wxRED_BRUSH);
  dc.DrawCircle(100, 100, 90);
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

TEST(SplashScreenGui, ThePictureShowsInItsShapeWithItsTextAndHideTakesItAway) {
  auto* splash = new CSplashScreenEx;
  wxWeakRef<CSplashScreenEx> alive(splash);
  ASSERT_TRUE(splash->Create(nullptr, "", 0, kSplashFadeIn | kSplashFadeOut | kSplashCenterScreen));
  ASSERT_TRUE(splash->SetBitmap(Disc(), 255, 0, 255));
  splash->Show();
  splash->SetTextColor(*wxWHITE);
  splash->SetTextFont("Sans", 140, 1);
  splash->SetText("LOADING");
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return splash->IsShownOnScreen(); }));

  // Centred on the screen.
  const wxRect screen = wxGetClientDisplayRect();
  const wxRect shown = splash->GetScreenRect();
  EXPECT_NEAR(shown.x + shown.width / 2, screen.x + screen.width / 2, 2);
  EXPECT_NEAR(shown.y + shown.height / 2, screen.y + screen.height / 2, 2);

  wxImage image;
  ASSERT_TRUE(hgtest::CaptureScreen(*splash, image));
  // The disc's own pixels, and no magenta at the cut-away corner.
  EXPECT_EQ(image.GetRed(100, 30), 255);
  EXPECT_EQ(image.GetGreen(100, 30), 0);
  EXPECT_FALSE(image.GetRed(2, 2) == 255 && image.GetBlue(2, 2) == 255 && image.GetGreen(2, 2) == 0);
  EXPECT_NE(hgtest::ReadText(image.GetSubImage(wxRect(20, 70, 160, 60))).find("LOADING"), std::string::npos);

  splash->Hide();
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return !alive; }));
}

// Start-up shows the splash before the program's event loop runs: it is on the screen at once
// all the same, read by a screenshot taken before any event is handled.
TEST(SplashScreenGui, ShownBeforeTheEventLoopRunsItIsDrawnAtOnce) {
  if (!hgtest::HaveProgram("import")) GTEST_SKIP() << "ImageMagick reads the screen";
  auto* splash = new CSplashScreenEx;
  ASSERT_TRUE(splash->Create(nullptr, "", 0, kSplashCenterScreen));
  ASSERT_TRUE(splash->SetBitmap(Disc(), 255, 0, 255));
  const std::string shot = hgtest::Root() + "/before_the_loop.png";
  {
    const wxEventLoopActivator noLoopYet(nullptr);
    splash->Show();
    ASSERT_EQ(hgtest::RunShell("import -window root " + shot + " 2>/dev/null"), 0);
  }
  const wxImage image(wxString::FromUTF8(shot), wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(image.IsOk());
  const wxRect rect = splash->GetScreenRect();
  const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
  EXPECT_EQ(wxColour(image.GetRed(centre.x, centre.y), image.GetGreen(centre.x, centre.y), image.GetBlue(centre.x, centre.y)),
            *wxRED);
  splash->Hide();
}

}  // namespace
}  // namespace harrowg9
