/*
 * Derives control colours from the desktop's highlight and button-face colours, read afresh when
 * asked. The shifted highlight serves as a fingerprint: matched against a fixed table it names the
 * colour scheme, which then picks the strip colours. Pressed, hover and face tones come from
 * darkening or tinting a system colour and lifting it towards white.
 */
#include "controls/office_colours.h"

#include <algorithm>

#include "platform/draw/gdi_types.h"
#include "platform/draw/palettes.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/window_dc.h"

namespace harrowg9 {

using namespace platform;

namespace {

struct KnownScheme {
  ColourScheme scheme;
  COLORREF probe;
  SchemeColours colours;
};

constexpr KnownScheme kSchemes[] = {
    {ColourScheme::OliveGreen, RGB(157, 170, 122),
     {RGB(220, 222, 185), RGB(233, 237, 220), RGB(243, 251, 221), RGB(179, 194, 138)}},
    {ColourScheme::Silver, RGB(188, 190, 201),
     {RGB(231, 227, 241), RGB(234, 233, 239), RGB(248, 248, 250), RGB(165, 160, 184)}},
    {ColourScheme::Blue, RGB(59, 116, 207),
     {RGB(173, 201, 243), RGB(216, 228, 243), RGB(222, 234, 253), RGB(141, 178, 223)}},
};

constexpr COLORREF kSilverBorder = RGB(124, 120, 141);

// Raises each channel towards white by the part of the colour's headroom (255 less its largest
// channel) that `keep` does not keep.
COLORREF Lighten(COLORREF colour, double keep) {
  const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  const int headroom = 255 - std::max({r, g, b});
  // The same lift goes to each channel, so the differences between channels survive and none
  // passes 255 while keep is between 0 and 1. For (12, 26, 49) and keep 0.21: headroom 206, kept
  // 43, lift 163, giving (175, 189, 212).
  const int lift = headroom - static_cast<int>(headroom * keep);
  return RGB(static_cast<BYTE>(r + lift), static_cast<BYTE>(g + lift), static_cast<BYTE>(b + lift));
}

COLORREF Quartered(COLORREF colour) {
  return RGB(GetRValue(colour) / 4, GetGValue(colour) / 4, GetBValue(colour) / 4);
}

}  // namespace

COLORREF GetThemeProbeColour() {
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  // A highlight of (49, 106, 197) gives (59, 116, 207), the Blue probe; a channel of 250 wraps to
  // 4.
  return RGB(static_cast<BYTE>(GetRValue(highlight) + 10), static_cast<BYTE>(GetGValue(highlight) + 10),
             static_cast<BYTE>(GetBValue(highlight) + 10));
}

ColourScheme RecognizeColourScheme() {
  const HDC screen = GetDC(0);
  // A palette screen may round the probe to another colour, and the comparison below is exact.
  const COLORREF nearest = GetNearestColor(screen, GetThemeProbeColour());
  ReleaseDC(0, screen);
  for (const KnownScheme& known : kSchemes)
    if (known.probe == nearest) return known.scheme;
  return ColourScheme::None;
}

const SchemeColours* ColoursOf(ColourScheme scheme) {
  for (const KnownScheme& known : kSchemes)
    if (known.scheme == scheme) return &known.colours;
  return nullptr;
}

COLORREF GetPressedColour() { return Lighten(Quartered(GetSysColor(COLOR_HIGHLIGHT)), 0.21); }

COLORREF GetHoverColour() { return Lighten(Quartered(GetSysColor(COLOR_HIGHLIGHT)), 0.14); }

COLORREF GetTintedFaceColour() {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Maps 0 to 61 and 255 to 252, so the sum fits a byte.
  const auto tint = [](int channel) { return static_cast<BYTE>(3 * channel / 4 + 61); };
  return RGB(tint(GetRValue(face)), tint(GetGValue(face)), tint(GetBValue(face)));
}

COLORREF GetLightFaceColour() { return Lighten(GetTintedFaceColour(), 0.51); }

COLORREF GetDarkGreyColour() { return RGB(0x66, 0x66, 0x66); }

COLORREF GetStripBackColour(int style) {
  if (style == kOfficeColourStyle)
    if (const SchemeColours* colours = ColoursOf(RecognizeColourScheme())) return colours->stripBack;
  return GetSysColor(COLOR_BTNFACE);
}

COLORREF GetStripBorderColour(int style) {
  if (style != kOfficeColourStyle) return GetSysColor(COLOR_BTNSHADOW);
  // An unrecognised scheme still gets the probe colour here, whereas the background falls back to
  // the button face.
  return RecognizeColourScheme() == ColourScheme::Silver ? kSilverBorder : GetThemeProbeColour();
}

}  // namespace harrowg9
