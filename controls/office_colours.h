#pragma once
// The colours the office-style controls (tab strip, tool buttons, gradients) derive from the
// system colours, and the recognition of the three desktop colour schemes the office look is
// drawn for. Read the system colour slots on every call, so a scheme change shows at once.
#include "platform/draw/gdi_records.h"

namespace harrowg9 {

// Colour styles of the tab window and the tool buttons; only the office style is drawn.
inline constexpr int kClassicColourStyle = 0x8001;
inline constexpr int kOfficeColourStyle = 0x8002;

enum class ColourScheme { None, OliveGreen, Silver, Blue };

// The scheme the probe colour names; None when it names none.
ColourScheme RecognizeColourScheme();

// The highlight colour with 10 added to each channel (modulo 256).
platform::COLORREF GetThemeProbeColour();
platform::COLORREF GetPressedColour();
platform::COLORREF GetHoverColour();
platform::COLORREF GetTintedFaceColour();
platform::COLORREF GetLightFaceColour();
platform::COLORREF GetDarkGreyColour();
platform::COLORREF GetStripBackColour(int style);
platform::COLORREF GetStripBorderColour(int style);

// The scheme's colours: the strip background, the top of the light gradient (white at the
// bottom) and the vertical gradient's two ends.
struct SchemeColours {
  platform::COLORREF stripBack;
  platform::COLORREF lightTop;
  platform::COLORREF verticalTop;
  platform::COLORREF verticalBottom;
};
// Null for ColourScheme::None.
const SchemeColours* ColoursOf(ColourScheme scheme);

}  // namespace harrowg9
