/*
 * Draws placeholder pictures for a toolbar and packs them into three image lists, one per button
 * state. Each list starts as one wide bitmap strip with a cell per image, filled with a mask
 * colour and painted with rounded squares. The strip is then cut into images, with the mask colour
 * becoming transparent. An image has the same index in all three lists, so a button needs only one
 * number.
 */
#include "controls/toolbar_images.h"

#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/gdi_types.h"
#include "platform/draw/image_lists.h"

namespace harrowg9 {

using namespace platform;

namespace {

// No fill or edge colour drawn below may equal this one, or those pixels would turn transparent.
constexpr COLORREF kMask = RGB(255, 0, 255);
constexpr COLORREF kPalette[] = {RGB(52, 101, 164), RGB(78, 154, 6),  RGB(204, 0, 0),    RGB(196, 160, 0),
                                 RGB(117, 80, 123), RGB(206, 92, 0),  RGB(46, 52, 54),   RGB(32, 150, 150)};

enum class Look { Normal, Hot, Disabled };

// Hot moves each channel halfway to 255: (204, 0, 0) becomes (229, 127, 127). Disabled halves the
// average and adds 110, giving 144 for the same colour. The grey stays between 110 and 237 and so
// fits a byte.
COLORREF Tinted(COLORREF colour, Look look) {
  const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  if (look == Look::Hot) return RGB(static_cast<BYTE>((r + 255) / 2), static_cast<BYTE>((g + 255) / 2), static_cast<BYTE>((b + 255) / 2));
  if (look == Look::Disabled) {
    const BYTE grey = static_cast<BYTE>((r + g + b) / 3 / 2 + 110);
    return RGB(grey, grey, grey);
  }
  return colour;
}

HIMAGELIST MakeList(int count, int width, int height, Look look) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP strip = CreateBitmap(width * count, height, 1, 32, nullptr);
  const HGDIOBJ previous = SelectObject(dc, strip);
  const HBRUSH mask = CreateSolidBrush(kMask);
  const RECT all{0, 0, width * count, height};
  FillRect(dc, &all, mask);
  DeleteObject(mask);
  for (int image = 0; image < count; ++image) {
    const COLORREF colour = Tinted(kPalette[image % 8], look);
    const HBRUSH fill = CreateSolidBrush(colour);
    const HPEN edge = CreatePen(PS_SOLID, 1, look == Look::Disabled ? RGB(128, 128, 128) : RGB(0, 0, 0));
    const HGDIOBJ oldBrush = SelectObject(dc, fill);
    const HGDIOBJ oldPen = SelectObject(dc, edge);
    const int left = image * width;
    RoundRect(dc, left + 2, 2, left + width - 2, height - 2, 4, 4);
    // The old brush and pen go back first, because GDI objects must not be deleted while selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(fill);
    DeleteObject(edge);
  }
  // The strip has to leave the device context before the image list can read it.
  SelectObject(dc, previous);
  DeleteDC(dc);
  const HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, count, 50);
  ImageList_AddMasked(list, strip, kMask);
  DeleteObject(strip);
  return list;
}

}  // namespace

ToolbarImageLists MakeToolbarImages(int count, int width, int height) {
  return ToolbarImageLists{MakeList(count, width, height, Look::Normal), MakeList(count, width, height, Look::Hot),
                           MakeList(count, width, height, Look::Disabled)};
}

void DestroyToolbarImages(ToolbarImageLists& lists) {
  for (HIMAGELIST* list : {&lists.normal, &lists.hot, &lists.disabled}) {
    if (*list != nullptr) ImageList_Destroy(*list);
    *list = nullptr;
  }
}

}  // namespace harrowg9
