#include "controls/tree_list_colours.h"

namespace harrowg9 {

namespace {

int Red(COLORREF colour) { return static_cast<int>(colour & 0xFF); }
int Green(COLORREF colour) { return static_cast<int>((colour >> 8) & 0xFF); }
int Blue(COLORREF colour) { return static_cast<int>((colour >> 16) & 0xFF); }

int SquaredDistance(COLORREF a, COLORREF b) {
  const int red = Red(a) - Red(b);
  const int green = Green(a) - Green(b);
  const int blue = Blue(a) - Blue(b);
  return red * red + green * green + blue * blue;
}

// Each channel 16 darker, except one already below 16.
COLORREF Darkened(COLORREF colour) {
  COLORREF result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int channel = static_cast<int>((colour >> shift) & 0xFF);
    if (channel >= 16) channel -= 16;
    result |= static_cast<COLORREF>(channel) << shift;
  }
  return result;
}

// Seven eighths of base and one eighth of the highlight, per channel.
COLORREF TintedWithHighlight(COLORREF base, COLORREF highlight) {
  return ((base >> 3) & 0x1F1F1F) * 7 + ((highlight >> 3) & 0x1F1F1F);
}

COLORREF HalfWay(COLORREF a, COLORREF b) { return ((a >> 1) & 0x7F7F7F) + ((b >> 1) & 0x7F7F7F); }

}  // namespace

void FillDefaultColours(const std::array<bool, 16>& setByApplication, ColourSlots& slots, TreeListMeasurer& measurer) {
  const auto system = [&](SystemColour which) { return measurer.GetSystemColour(which); };
  const auto fill = [&](int slot, COLORREF colour) {
    if (!setByApplication[slot]) slots[slot] = colour;
  };
  const COLORREF window = system(SystemColour::Window);
  const COLORREF text = system(SystemColour::WindowText);
  const COLORREF infoBackground = system(SystemColour::InfoBackground);
  const COLORREF highlight = system(SystemColour::Highlight);

  fill(0, window);
  fill(2, window);
  // Odd rows must stand out from even ones: too close a colour becomes the even one, a little less
  // blue. So does an info background nearer the text than the window (desktops whose tooltips are
  // dark): the rows, and the selected ones tinted from them, would hide their text.
  COLORREF odd = infoBackground;
  if (SquaredDistance(odd, slots[2]) < 64 || SquaredDistance(odd, text) < SquaredDistance(odd, window)) {
    const int blue = Blue(slots[2]);
    odd = (slots[2] & 0x00FFFF) | (static_cast<COLORREF>(blue >= 8 ? blue - 8 : 0) << 16);
  }
  fill(1, odd);
  fill(3, system(SystemColour::ButtonFace));
  fill(4, text);
  fill(5, text);
  fill(6, system(SystemColour::ButtonShadow));
  fill(7, text ^ 0xFF0000);
  fill(8, TintedWithHighlight(slots[1], highlight));
  fill(9, TintedWithHighlight(slots[2], highlight));
  fill(10, infoBackground);
  fill(11, window);
  fill(12, Darkened(window));
  fill(13, Darkened(slots[1]));
  fill(14, Darkened(window));
  fill(15, HalfWay(system(SystemColour::ScrollBar), window));
}

}  // namespace harrowg9
