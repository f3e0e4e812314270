/*
 * Buffers the drawing of one rectangle in a memory bitmap and copies it to the target in a single
 * step on destruction; without a surface nothing is copied.
 */
#include "hgmsche/core/gui/shadow_dc.h"

#include "platform/draw/bitmaps.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"

namespace hgmsche {

using namespace platform;

CShadowDC::CShadowDC(HDC target, const RECT& area) : target_(target), area_(area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  surface_ = CreateCompatibleDC(target);
  bitmap_ = surface_ ? CreateCompatibleBitmap(target, width, height) : nullptr;
  if (!bitmap_) {
    if (surface_) DeleteDC(surface_);
    surface_ = nullptr;
    return;
  }
  previous_ = SelectObject(surface_, bitmap_);
  // Lets callers draw in the target's coordinates: with area.left 30, x 30 lands on bitmap column
  // 0.
  SetViewportOrgEx(surface_, -area.left, -area.top, nullptr);
}

CShadowDC::~CShadowDC() {
  if (!surface_) return;
  SetViewportOrgEx(surface_, 0, 0, nullptr);
  BitBlt(target_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top, surface_, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while selected, so the previous one goes back first.
  SelectObject(surface_, previous_);
  DeleteObject(bitmap_);
  DeleteDC(surface_);
}

}  // namespace hgmsche
