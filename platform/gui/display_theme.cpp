#include "platform/gui/display_theme.h"

#include <wx/display.h>
#include <wx/settings.h>

#include <cmath>

#include "platform/draw/device_context.h"
#include "platform/draw/system_colors.h"

namespace platform {

void ApplyDisplayTheme() {
  // wx numbers its system colours as the slots are numbered; 25 is no slot.
  std::array<COLORREF, kSystemColorCount> colors;
  for (int slot = 0; slot < kSystemColorCount; ++slot) {
    const wxColour color = wxSystemSettings::GetColour(static_cast<wxSystemColour>(slot));
    colors[slot] = slot != 25 && color.IsOk() ? RGB(color.Red(), color.Green(), color.Blue()) : GetSysColor(slot);
  }
  SetSystemColorTable(colors);

  const wxDisplay display(0u);
  const wxRect area = display.GetGeometry();
  ScreenMetrics metrics;
  metrics.width = area.width;
  metrics.height = area.height;
  // Logical resolution, as layouts expect it: the standard 96 dots per inch times the scaling.
  metrics.dpiX = metrics.dpiY = static_cast<int>(std::lround(wxDisplay::GetStdPPIValue() * display.GetScaleFactor()));
  metrics.bitsPixel = wxDisplayDepth();
  SetScreenMetrics(metrics);
}

}  // namespace platform
