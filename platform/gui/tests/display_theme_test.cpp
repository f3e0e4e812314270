// With a display, the drawing layer's system colours are the theme's and its screen is the
// display's.
#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/settings.h>

#include "platform/draw/device_context.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/window_dc.h"

namespace {

using namespace platform;

// Compares the drawing layer with what wx reports, so the test holds under whichever theme is
// active.
TEST(DisplayTheme, SystemColoursAndScreenComeFromTheDisplay) {
  for (int slot : {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_BTNFACE, COLOR_BTNSHADOW}) {
    // The cast relies on wxSystemColour numbering its values as the COLOR_ slots are numbered.
    const wxColour theme = wxSystemSettings::GetColour(static_cast<wxSystemColour>(slot));
    EXPECT_EQ(GetSysColor(slot), RGB(theme.Red(), theme.Green(), theme.Blue())) << "slot " << slot;
  }
  const HDC screen = GetDC(0);
  // Geometry is in pixels, the unit HORZRES and VERTRES are compared in.
  const wxRect area = wxDisplay(0u).GetGeometry();
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), area.width);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), area.height);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), wxDisplayDepth());
  // This one is a fixed number: the test expects a display at 96 pixels per inch.
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96) << "an unscaled display";
  ReleaseDC(0, screen);
}

}  // namespace
