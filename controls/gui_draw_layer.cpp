/*
 * Paints the button glyphs pixel by pixel into one strip bitmap and turns that into an image list.
 * The constructor asks Inked about each pixel of the eleven cells and writes ink or mask colour;
 * the list then treats the mask colour as transparent. The destructor destroys the list, so a
 * handle from Images() is good only while the object lives.
 */
#include "controls/gui_draw_layer.h"

#include <cstdlib>

#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/gdi_types.h"
#include "platform/draw/image_lists.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr int kImageCount = 11;
constexpr COLORREF kMask = RGB(255, 0, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);

// Whether the glyph of `image` covers pixel (x, y) of its 9 x 9 cell.
bool Inked(int image, int x, int y) {
  const int fromMiddle = std::abs(y - 4);
  switch (image) {
    case GuiDrawLayer::kChevronImage: {
      // Two arrowheads pointing right, ">>".
      const int column = x + fromMiddle;
      // In the middle row columns 3, 4, 7 and 8 are inked; at y = 1 they move left to 0, 1, 4 and
      // 5.
      return y >= 1 && y <= 7 && (column == 3 || column == 4 || column == 7 || column == 8);
    }
    case GuiDrawLayer::kScrollRightImage: return x >= 2 && x <= 6 - fromMiddle;
    case GuiDrawLayer::kScrollLeftImage: return x <= 6 && x >= 2 + fromMiddle;
    case GuiDrawLayer::kCloseImage:
      return x >= 1 && x <= 7 && y >= 1 && y <= 7 && (std::abs(x - y) <= 1 || std::abs(x + y - 8) <= 1);
    default: return false;
  }
}

}  // namespace

GuiDrawLayer::GuiDrawLayer() {
  bitmapWidth_ = kGlyphSize * kImageCount;
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP strip = CreateBitmap(bitmapWidth_, kGlyphSize, 1, 32, nullptr);
  const HGDIOBJ previous = SelectObject(dc, strip);
  for (int image = 0; image < kImageCount; ++image)
    for (int y = 0; y < kGlyphSize; ++y)
      for (int x = 0; x < kGlyphSize; ++x) SetPixel(dc, image * kGlyphSize + x, y, Inked(image, x, y) ? kInk : kMask);
  // The strip has to leave the device context before the image list can read it.
  SelectObject(dc, previous);
  DeleteDC(dc);
  images_ = ImageList_Create(kGlyphSize, kGlyphSize, ILC_COLOR32 | ILC_MASK, kImageCount, 10);
  ImageList_AddMasked(images_, strip, kMask);
  DeleteObject(strip);
}

GuiDrawLayer::~GuiDrawLayer() { ImageList_Destroy(images_); }

}  // namespace harrowg9
