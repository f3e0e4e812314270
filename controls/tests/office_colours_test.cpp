// The colour rules under each desktop scheme and under none, and the gradient's band arithmetic
// read back from its bitmap.
#include <gtest/gtest.h>

#include "controls/gradient.h"
#include "controls/office_colours.h"
#include "controls/tests/colour_scheme_scope.h"
#include "platform/draw/device_context.h"
#include "platform/draw/tests/drawing_test_canvas.h"

namespace harrowg9 {
namespace {

using namespace platform;
using namespace harrowg9::testing;

TEST(OfficeColours, RulesFollowTheSchemeTheHighlightNames) {
  struct Case {
    const char* name;
    COLORREF highlight;
    ColourScheme scheme;
    COLORREF probe, pressed, hover, stripBack, stripBorder;
  };
  // Pressed and hover: the highlight quartered, then lifted by the headroom less 21% / 14% of it.
  const Case cases[] = {
      {"olive", kOliveHighlight, ColourScheme::OliveGreen, RGB(157, 170, 122), RGB(206, 210, 198),
       RGB(221, 225, 213), RGB(220, 222, 185), RGB(157, 170, 122)},
      {"silver", kSilverHighlight, ColourScheme::Silver, RGB(188, 190, 201), RGB(209, 210, 212),
       RGB(223, 224, 226), RGB(231, 227, 241), RGB(124, 120, 141)},
      {"blue", kBlueHighlight, ColourScheme::Blue, RGB(59, 116, 207), RGB(175, 189, 212), RGB(190, 204, 227),
       RGB(173, 201, 243), RGB(59, 116, 207)},
      {"none", kUnknownHighlight, ColourScheme::None, RGB(20, 46, 116), RGB(183, 190, 207), RGB(199, 206, 223),
       RGB(236, 233, 216), RGB(20, 46, 116)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColourSchemeScope scheme(c.highlight);
    EXPECT_EQ(RecognizeColourScheme(), c.scheme);
    EXPECT_EQ(GetThemeProbeColour(), c.probe);
    EXPECT_EQ(GetPressedColour(), c.pressed);
    EXPECT_EQ(GetHoverColour(), c.hover);
    EXPECT_EQ(GetStripBackColour(kOfficeColourStyle), c.stripBack);
    EXPECT_EQ(GetStripBorderColour(kOfficeColourStyle), c.stripBorder);
    // The classic style and the face rules do not depend on the scheme.
    EXPECT_EQ(GetStripBackColour(kClassicColourStyle), RGB(236, 233, 216));
    EXPECT_EQ(GetStripBorderColour(kClassicColourStyle), RGB(172, 168, 153));
    EXPECT_EQ(GetTintedFaceColour(), RGB(238, 235, 223));
    EXPECT_EQ(GetLightFaceColour(), RGB(247, 244, 232));
    EXPECT_EQ(GetDarkGreyColour(), RGB(0x66, 0x66, 0x66));
  }
}

TEST(OfficeColours, ProbeWrapsEachChannel) {
  ColourSchemeScope scheme(RGB(250, 0, 246));
  EXPECT_EQ(GetThemeProbeColour(), RGB(4, 10, 0));
}

// Gradients are prepared against and drawn into a white 32-bit canvas.
using GradientCanvas = platform::draw::Canvas;

TEST(Gradient, VerticalBandsStepFromTheFirstColourTowardsTheSecond) {
  GradientCanvas canvas(10, 256);
  CGradient gradient(10, 256);
  gradient.PrepareVertical(canvas.dc(), 255, 0, 100, 0, 255, 100);
  gradient.Draw(canvas.dc(), 0, 0, 0, 0, 10, 256, SRCCOPY);
  // Band i is row i; its channels are the start plus i steps of (end - start) / 256, truncated.
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(255, 0, 100));
  EXPECT_EQ(GetPixel(canvas.dc(), 9, 128), RGB(127, 127, 100));
  EXPECT_EQ(GetPixel(canvas.dc(), 5, 255), RGB(0, 254, 100));
  // Every row is one colour across.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(GetPixel(canvas.dc(), x, 77), GetPixel(canvas.dc(), 0, 77));
}

TEST(Gradient, HorizontalRunsFromTheSecondColourAtTheLeft) {
  GradientCanvas canvas(256, 10);
  CGradient gradient(256, 10);
  gradient.PrepareHorizontal(canvas.dc(), 255, 255, 255, 0, 0, 0);
  gradient.Draw(canvas.dc(), 0, 0, 0, 0, 256, 10, SRCCOPY);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), 128, 5), RGB(127, 127, 127));
  EXPECT_EQ(GetPixel(canvas.dc(), 255, 5), RGB(254, 254, 254));
}

TEST(Gradient, BandsSpreadOverTallerBitmaps) {
  GradientCanvas canvas(4, 512);
  CGradient gradient(4, 512);
  gradient.PrepareVertical(canvas.dc(), 0, 0, 0, 0, 0, 255);
  gradient.Draw(canvas.dc(), 0, 0, 0, 0, 4, 512, SRCCOPY);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 3), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 4), RGB(0, 0, 1));
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 511), RGB(0, 0, 254));
}

TEST(Gradient, ShorterBitmapsKeepTheLastBandOfEachRow) {
  GradientCanvas canvas(4, 16);
  CGradient gradient(4, 16);
  gradient.PrepareVertical(canvas.dc(), 0, 0, 0, 0, 0, 255);
  gradient.Draw(canvas.dc(), 0, 0, 0, 0, 4, 16, SRCCOPY);
  // Sixteen bands share each row and the last one painted shows: band 15 in row 0.
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(0, 0, 14));
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 15), RGB(0, 0, 254));
}

TEST(Gradient, OfficeFormsFollowTheSchemeAndDrawNothingWithoutOne) {
  {
    ColourSchemeScope scheme(kBlueHighlight);
    GradientCanvas canvas(256, 256);
    CGradient gradient(256, 256);
    gradient.PrepareOfficeLight(canvas.dc(), kOfficeColourStyle, GetLightFaceColour());
    gradient.Draw(canvas.dc(), 0, 0, 0, 0, 256, 256, SRCCOPY);
    EXPECT_EQ(GetPixel(canvas.dc(), 3, 0), RGB(216, 228, 243));
    gradient.PrepareOfficeFace(canvas.dc(), kOfficeColourStyle, 0);
    gradient.Draw(canvas.dc(), 0, 0, 0, 0, 256, 256, SRCCOPY);
    EXPECT_EQ(GetPixel(canvas.dc(), 0, 3), RGB(141, 178, 223));
    gradient.PrepareOfficeFaceReversed(canvas.dc(), kOfficeColourStyle, 0);
    gradient.Draw(canvas.dc(), 0, 0, 0, 0, 256, 256, SRCCOPY);
    EXPECT_EQ(GetPixel(canvas.dc(), 0, 3), RGB(222, 234, 253));
    gradient.PrepareOfficeVertical(canvas.dc(), kOfficeColourStyle, 0);
    gradient.Draw(canvas.dc(), 0, 0, 0, 0, 256, 256, SRCCOPY);
    EXPECT_EQ(GetPixel(canvas.dc(), 3, 0), RGB(222, 234, 253));
  }
  ColourSchemeScope scheme(kUnknownHighlight);
  GradientCanvas canvas(16, 16);
  CGradient gradient(16, 16);
  gradient.PrepareVertical(canvas.dc(), 0, 0, 0, 0, 0, 0);
  gradient.PrepareOfficeLight(canvas.dc(), kOfficeColourStyle, GetLightFaceColour());
  EXPECT_FALSE(gradient.Prepared());
  gradient.Draw(canvas.dc(), 0, 0, 0, 0, 16, 16, SRCCOPY);
  EXPECT_EQ(GetPixel(canvas.dc(), 8, 8), RGB(255, 255, 255));
  // The classic style prepares without a scheme: from colour - 20 to colour + 10, so the
  // bottom row holds the last band, 80 + 255 x 30 / 256.
  gradient.PrepareOfficeLight(canvas.dc(), kClassicColourStyle, RGB(100, 100, 100));
  gradient.Draw(canvas.dc(), 0, 0, 0, 0, 16, 16, SRCCOPY);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 15), RGB(109, 109, 109));
}

}  // namespace
}  // namespace harrowg9
