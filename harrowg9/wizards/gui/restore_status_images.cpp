/*
 * Draws the 16 by 16 pictures of the status page's two lists in code. Covers decides for each
 * pixel whether a shape includes it, Picture paints those pixels on a transparent ground, and
 * MakeList gathers the bitmaps so that a row's number is its picture's index. The caller owns the
 * lists returned.
 */
#include "harrowg9/wizards/gui/restore_status_images.h"

#include <cstdlib>
#include <functional>

#include <wx/bitmap.h>
#include <wx/image.h>

namespace harrowg9 {
namespace {

constexpr int kSize = 16;

enum class Shape { Line, Tick, Cross, ArrowDown, ArrowUp, Ring, Dot };

bool Covers(Shape shape, int x, int y) {
  // The centre lies between pixels 7 and 8, at 7.5. Doubling keeps the sums in whole numbers: x =
  // 7 gives -1 and x = 8 gives 1.
  const int dx = 2 * x - 15, dy = 2 * y - 15;  // doubled offsets from the centre
  const int radius2 = dx * dx + dy * dy;
  switch (shape) {
    case Shape::Line: return y >= 7 && y <= 8 && x >= 3 && x <= 12;
    // A short stroke down and a long one up, meeting at x = 6, y = 9 and 10.
    case Shape::Tick: return (y - x >= 3 && y - x <= 4 && x >= 2 && x <= 6) || (x + y >= 15 && x + y <= 16 && x >= 6 && x <= 13);
    case Shape::Cross: return x >= 2 && x <= 13 && y >= 2 && y <= 13 && (std::abs(x - y) <= 1 || std::abs(x + y - 15) <= 1);
    // A shaft and a narrowing head: at y = 9 the limit is 9, so x runs from 3 to 12; at y = 13 it
    // is 1, leaving 7 and 8.
    case Shape::ArrowDown: return (x >= 6 && x <= 9 && y >= 2 && y <= 9) || (y >= 9 && y <= 13 && std::abs(dx) <= 2 * (13 - y) + 1);
    case Shape::ArrowUp: return (x >= 6 && x <= 9 && y >= 6 && y <= 13) || (y >= 2 && y <= 6 && std::abs(dx) <= 2 * (y - 2) + 1);
    // In doubled units 196 is 14 squared and 100 is 10 squared, so the ring lies between 5 and 7
    // pixels from the centre.
    case Shape::Ring: return radius2 <= 196 && radius2 >= 100;
    case Shape::Dot: return radius2 <= 144;
  }
  return false;
}

wxBitmap Picture(Shape shape, const wxColour& colour) {
  wxImage image(kSize, kSize);
  // Magenta marks the pixels that become transparent below, so no picture may use it as its own
  // colour.
  image.SetRGB(wxRect(0, 0, kSize, kSize), 255, 0, 255);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (Covers(shape, x, y)) image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
  image.SetMaskColour(255, 0, 255);
  return wxBitmap(image);
}

wxImageList* MakeList(int count, const std::function<wxBitmap(int)>& picture) {
  auto* images = new wxImageList(kSize, kSize, true, count);
  for (int index = 0; index < count; ++index) images->Add(picture(index));
  return images;
}

}  // namespace

wxImageList* MakeStatusRowImages() {
  return MakeList(kStatusRowImageCount, [](int kind) {
    // These cases must stay in step with the text colours chosen in StatusPageLists::Show.
    if (kind == 2 || kind == 3) return Picture(Shape::Line, wxColour(96, 96, 96));
    if (kind == 4) return Picture(Shape::Tick, wxColour(0x20, 0x60, 0xD0));
    return Picture(Shape::Cross, wxColour(0xD0, 0x20, 0x20));
  });
}

wxImageList* MakeTransferImages() {
  return MakeList(kTransferImageCount, [](int index) {
    switch (index) {
      case 0: return Picture(Shape::ArrowDown, wxColour(0x20, 0x90, 0x40));
      case 1: return Picture(Shape::ArrowUp, wxColour(0x20, 0x60, 0xD0));
      case 2: return Picture(Shape::Ring, wxColour(0xD0, 0xA0, 0x20));
      case 3: return Picture(Shape::Dot, wxColour(0x20, 0x90, 0x40));
      case 4: return Picture(Shape::Cross, wxColour(0xD0, 0x20, 0x20));
      default: return Picture(Shape::Ring, wxColour(0x80, 0x80, 0x80));
    }
  });
}

}  // namespace harrowg9
