/*
 * Answers the tree list's questions about fonts, text widths, image sizes and colours through GDI,
 * and makes and frees its check-box images. The measurements share one memory context that lives
 * as long as the object. Each selects its font, measures and puts the previous font back, so calls
 * do not affect one another. The constructor also takes the shared tree list resources, and the
 * destructor drops them, so the two must stay paired.
 */
#include "controls/tree_list_draw_measurer.h"

#include <algorithm>

#include "controls/tree_list_resources.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/frame_control.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/image_lists.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/text_output.h"
#include "platform/draw/window_dc.h"

namespace harrowg9 {

using namespace platform;

namespace {

// A classic horizontal scroll bar, raised where the default font needs more for the header's text.
constexpr int kScrollBarHeight = 17;

HFONT AsFont(FontHandle font) { return reinterpret_cast<HFONT>(font); }

}  // namespace

// A null source gives a context compatible with the screen, so measuring needs no window.
TreeListDrawMeasurer::TreeListDrawMeasurer() : screen_(CreateCompatibleDC(nullptr)) { TakeTreeListResources(); }

TreeListDrawMeasurer::~TreeListDrawMeasurer() {
  DeleteDC(screen_);
  DropTreeListResources();
}

FontHandle TreeListDrawMeasurer::DefaultFont(bool bold) {
  return reinterpret_cast<FontHandle>(TreeListDefaultFont(bold));
}

FontMetrics TreeListDrawMeasurer::MeasureFont(FontHandle font) {
  const HGDIOBJ previous = SelectObject(screen_, AsFont(font));
  // Zeroed first, so a failed query reports zeros and not stack contents.
  TEXTMETRIC metrics{};
  GetTextMetrics(screen_, &metrics);
  SelectObject(screen_, previous);
  return FontMetrics{metrics.tmHeight, metrics.tmAscent, metrics.tmPitchAndFamily};
}

int TreeListDrawMeasurer::TextWidth(FontHandle font, std::string_view text) {
  const HGDIOBJ previous = SelectObject(screen_, AsFont(font));
  SIZE size{};
  // The length is passed explicitly because a string_view need not end in a null character.
  GetTextExtentPoint32(screen_, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(screen_, previous);
  return size.cx;
}

ImageSize TreeListDrawMeasurer::ImageListSize(ImageListHandle list) {
  ImageSize size;
  if (list == 0 || !ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(list), &size.width, &size.height)) return {};
  return size;
}

int TreeListDrawMeasurer::HorizontalScrollBarHeight() {
  // A font height of 12 gives 16, so the bar stays at 17; a height of 16 raises it to 20.
  return std::max(kScrollBarHeight, MeasureFont(DefaultFont(false)).height + 4);
}

COLORREF TreeListDrawMeasurer::GetSystemColour(SystemColour which) {
  switch (which) {
    case SystemColour::Window: return GetSysColor(COLOR_WINDOW);
    case SystemColour::WindowText: return GetSysColor(COLOR_WINDOWTEXT);
    case SystemColour::InfoBackground: return GetSysColor(COLOR_INFOBK);
    case SystemColour::ButtonFace: return GetSysColor(COLOR_BTNFACE);
    case SystemColour::ButtonShadow: return GetSysColor(COLOR_BTNSHADOW);
    case SystemColour::Highlight: return GetSysColor(COLOR_HIGHLIGHT);
    case SystemColour::ScrollBar: return GetSysColor(COLOR_SCROLLBAR);
  }
  // Reached only by a value outside the cases above, which then reads as black.
  return 0;
}

// Three 16 x 16 images: empty, a clear box and a ticked box, on the highlight colour as the mask.
ImageListHandle TreeListDrawMeasurer::CreateCheckBoxImages() {
  // The strip is filled with this colour and the same value is given to ImageList_AddMasked, which
  // makes those pixels transparent; the two must match.
  const COLORREF mask = GetSysColor(COLOR_HIGHLIGHT);
  const HDC screen = GetDC(0);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP strip = screen != nullptr ? CreateCompatibleBitmap(screen, 48, 16) : nullptr;
  if (screen != nullptr) ReleaseDC(0, screen);
  // Either creation can fail alone, so whichever object exists is freed.
  if (dc == nullptr || strip == nullptr) {
    if (strip != nullptr) DeleteObject(strip);
    if (dc != nullptr) DeleteDC(dc);
    return 0;
  }
  const HGDIOBJ previous = SelectObject(dc, strip);
  const HBRUSH fill = CreateSolidBrush(mask);
  RECT all{0, 0, 48, 16};
  FillRect(dc, &all, fill);
  DeleteObject(fill);
  // Each box is 13 x 13 inside its 16-pixel image: the second image starts at x 16 and its box at
  // 17, the third at 32 and its box at 33.
  RECT clear{17, 2, 30, 15};
  DrawFrameControl(dc, &clear, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT);
  RECT ticked{33, 2, 46, 15};
  DrawFrameControl(dc, &ticked, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_FLAT);
  // The strip has to be deselected before the image list can take its pixels.
  SelectObject(dc, previous);
  DeleteDC(dc);
  // The 48-pixel strip splits into images 0, 1 and 2, matching state image values 0x0000 (no box),
  // 0x1000 (clear) and 0x2000 (ticked).
  const HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK | ILC_COLORDDB, 3, 14);
  if (list != nullptr) ImageList_AddMasked(list, strip, mask);
  DeleteObject(strip);
  return reinterpret_cast<ImageListHandle>(list);
}

void TreeListDrawMeasurer::DestroyImageList(ImageListHandle list) {
  // A zero handle is ignored, so a caller may pass on the result of a failed creation.
  if (list != 0) ImageList_Destroy(reinterpret_cast<HIMAGELIST>(list));
}

}  // namespace harrowg9
