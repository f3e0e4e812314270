/*
 * Draws an icon, bitmap or text in its normal, one-colour or disabled look. DrawState takes the
 * lock, finds the context and sends the item down one of two paths. Pictures become a MaskedImage,
 * are scaled, perhaps flattened to a single-colour shape, and are painted at device coordinates.
 * Texts go through DrawText in logical coordinates, between SaveDC and RestoreDC. On both paths
 * the disabled look is two passes, and DSS_DISABLED wins over DSS_MONO.
 */
#include "platform/draw/draw_state.h"

#include <cstring>
#include <string>

#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/masked_image.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/text_output.h"

namespace platform {

using draw::DrawLock;
using draw::MaskedImage;

namespace {

// The picture of an icon or bitmap at the size asked; empty for an unknown item.
MaskedImage Picture(UINT kind, LPARAM data, int width, int height) {
  MaskedImage image;
  if (kind == DST_ICON) {
    const std::shared_ptr<const MaskedImage> icon = draw::FindIconImage(reinterpret_cast<HICON>(data));
    if (icon) image = *icon;
  } else if (const auto bitmap = draw::Find<draw::BitmapObject>(reinterpret_cast<HGDIOBJ>(data))) {
    image = draw::ImageFromBitmap(*bitmap->pixels, 0, 0, bitmap->pixels->Width(), bitmap->pixels->Height());
  }
  // Width 0 marks an item that was not found; it must leave before Scaled, and DrawPicture tests
  // for it again.
  if (image.width == 0) return image;
  return draw::Scaled(image, width > 0 ? width : image.width, height > 0 ? height : image.height);
}

// The picture's shape in one colour, transparent elsewhere.
MaskedImage Shape(const MaskedImage& picture, std::uint32_t rgb) {
  MaskedImage shape = picture;
  // From here the mask alone decides what shows: 0 is painted, 1 is left out.
  shape.hasAlpha = false;
  for (std::size_t i = 0; i < shape.color.size(); ++i) {
    const std::uint32_t p = picture.color[i];
    // With alpha, a pixel counts as opaque from half coverage (128) up; otherwise the mask
    // decides.
    const bool opaque = picture.hasAlpha ? (p >> 24) >= 128 : picture.mask[i] == 0;
    const unsigned luminance = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
    // Light pixels are background: 0xC0C0C0 has luminance 192 and drops out, 0x808080 has 128 and
    // stays.
    const bool inShape = opaque && luminance < 0xC0;
    shape.mask[i] = inShape ? 0 : 1;
    shape.color[i] = inShape ? 0xFF000000 | rgb : 0;
  }
  return shape;
}

std::uint32_t Rgb(const draw::DeviceContext& dc, COLORREF color) { return draw::ResolveColor(dc, color); }

BOOL DrawPicture(draw::DeviceContext& dc, HBRUSH brush, UINT kind, LPARAM data, int x, int y, int width, int height,
                 UINT flags) {
  const MaskedImage picture = Picture(kind, data, width, height);
  if (picture.width == 0) return FALSE;
  const POINT at = draw::ToDevice(dc, x, y);
  if (flags & DSS_DISABLED) {
    // The highlight goes first, so the shadow painted next covers it except along the lower right
    // edges.
    draw::DrawMaskedImage(dc, Shape(picture, Rgb(dc, GetSysColor(COLOR_BTNHIGHLIGHT))), at.x + 1, at.y + 1,
                          draw::ImagePart::Both);
    draw::DrawMaskedImage(dc, Shape(picture, Rgb(dc, GetSysColor(COLOR_BTNSHADOW))), at.x, at.y, draw::ImagePart::Both);
  } else if (flags & DSS_MONO) {
    const auto object = draw::Find<draw::BrushObject>(brush);
    draw::DrawMaskedImage(dc, Shape(picture, Rgb(dc, object ? object->color : dc.state.textColor)), at.x, at.y,
                          draw::ImagePart::Both);
  } else {
    draw::DrawMaskedImage(dc, picture, at.x, at.y, draw::ImagePart::Both);
  }
  return TRUE;
}

BOOL DrawTextState(HDC hdc, HBRUSH brush, UINT kind, const char* text, WPARAM length, int x, int y, int width,
                   int height, UINT flags) {
  if (!text) return FALSE;
  const std::string line(text, length ? length : std::strlen(text));
  UINT format = DT_SINGLELINE | DT_NOCLIP | (kind == DST_TEXT ? UINT{DT_NOPREFIX} : 0);
  if (flags & DSS_HIDEPREFIX) format |= DT_HIDEPREFIX;
  if (flags & DSS_RIGHT) format |= DT_RIGHT;
  RECT box{x, y, x + width, y + height};
  // Only a missing side is taken from the measurement. It is made on a copy, because DT_CALCRECT
  // overwrites both right and bottom, and a side given by the caller must stay.
  if (width <= 0 || height <= 0) {
    RECT measured = box;
    DrawText(hdc, line.c_str(), static_cast<int>(line.size()), &measured, format | DT_CALCRECT);
    if (width <= 0) box.right = measured.right;
    if (height <= 0) box.bottom = measured.bottom;
  }
  // The calls below change the background mode and text colour of the caller's context; RestoreDC
  // puts them back.
  const int savedState = SaveDC(hdc);
  SetBkMode(hdc, TRANSPARENT);
  const auto draw = [&](int dx, int dy, COLORREF color) {
    SetTextColor(hdc, color);
    RECT shifted{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
    DrawText(hdc, line.c_str(), static_cast<int>(line.size()), &shifted, format);
  };
  if (flags & DSS_DISABLED) {
    draw(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    draw(0, 0, GetSysColor(COLOR_BTNSHADOW));
  } else if (flags & DSS_MONO) {
    const auto object = draw::Find<draw::BrushObject>(brush);
    // Without a brush, the colour is read before the lambda sets it, so the context's own text
    // colour is used.
    draw(0, 0, object ? object->color : GetTextColor(hdc));
  } else {
    draw(0, 0, GetTextColor(hdc));
  }
  RestoreDC(hdc, savedState);
  return TRUE;
}

}  // namespace

BOOL DrawState(HDC hdc, HBRUSH brush, DRAWSTATEPROC, LPARAM data, WPARAM wData, int x, int y, int width, int height,
               UINT flags) {
  // Held through DrawText, which takes DrawLock again, so that mutex has to let the same thread
  // enter twice.
  std::lock_guard guard(DrawLock());
  draw::DeviceContext* dc = draw::FindDC(hdc);
  if (!dc || !dc->target) return FALSE;
  const UINT kind = flags & 0x0F;
  switch (kind) {
    case DST_TEXT:
    case DST_PREFIXTEXT:
      return DrawTextState(hdc, brush, kind, reinterpret_cast<const char*>(data), wData, x, y, width, height, flags);
    case DST_ICON:
    case DST_BITMAP:
      // Pictures are refused on a recording context, while texts go on, since DrawText stores a
      // record there.
      if (dc->recording) return FALSE;
      return DrawPicture(*dc, brush, kind, data, x, y, width, height, flags);
    default: return FALSE;
  }
}

}  // namespace platform
