/*
 * Hands out and ends drawing contexts on a window's backing surface and keeps the surface's update
 * region. InvalidateRect grows that region, ValidateRect shrinks it, and BeginPaint takes it over
 * as the clip of a paint context, which EndPaint ends. A context from GetDC is ended by ReleaseDC
 * instead, and neither function accepts the other's kind. The surfaces are shared state under
 * DrawLock; calls that report a change leave the lock before NotifyShow, which takes it again and
 * then runs the observer.
 */
#include "platform/draw/window_dc.h"

#include "platform/draw/device_context_internal.h"
#include "platform/draw/raster_target.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/window_surface_store.h"

namespace platform {

using draw::DeviceContext;
using draw::DrawLock;

namespace {

HDC WindowContext(HWND hwnd, draw::WindowSurface& surface) {
  auto dc = draw::NewContext(draw::DcKind::Window);
  dc->window = hwnd;
  dc->target = std::make_unique<draw::RasterTarget>(surface.pixels);
  return draw::RegisterDC(std::move(dc));
}

// Turns cairo's position and size into edges: x 10, y 20, width 30, height 40 gives {10, 20, 40,
// 60}.
RECT BoxOf(const cairo_region_t* region) {
  cairo_rectangle_int_t box;
  cairo_region_get_extents(region, &box);
  return RECT{box.x, box.y, box.x + box.width, box.y + box.height};
}

// The client rectangle, or the given one, in device pixels.
RECT ClientOr(const draw::WindowSurface& surface, const RECT* rect) {
  return rect ? *rect : RECT{0, 0, surface.pixels->Width(), surface.pixels->Height()};
}

}  // namespace

HDC GetDC(HWND hwnd) {
  std::lock_guard guard(DrawLock());
  if (hwnd == 0) return draw::CreateScreenDC();
  draw::WindowSurface* surface = draw::SurfaceOf(hwnd);
  return surface ? WindowContext(hwnd, *surface) : nullptr;
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  RECT drawn{};
  {
    std::lock_guard guard(DrawLock());
    const DeviceContext* dc = draw::FindDC(hdc);
    const draw::DcKind kind = hwnd == 0 ? draw::DcKind::Screen : draw::DcKind::Window;
    // The context must match the handle it is released with: kind Screen for hwnd 0, kind Window
    // otherwise. A paint context is refused and stays registered for EndPaint.
    if (!dc || dc->kind != kind || dc->window != hwnd || dc->paintContext) return 0;
    // Read before the context is unregistered. If nothing was drawn the rectangle stays empty, and
    // NotifyShow skips it.
    if (dc->drawnAny) drawn = dc->drawnBounds;
    draw::UnregisterDC(hdc);
  }
  if (hwnd != 0) draw::NotifyShow(hwnd, drawn);
  return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  std::lock_guard guard(DrawLock());
  draw::WindowSurface* surface = draw::SurfaceOf(hwnd);
  if (!surface || !paint) return nullptr;
  const HDC hdc = WindowContext(hwnd, *surface);
  DeviceContext* dc = draw::FindDC(hdc);
  dc->paintContext = true;
  // The clip is a copy, because surface->update is replaced by an empty region below while the
  // context goes on using its clip.
  dc->state.clip = draw::MakeRegion(cairo_region_copy(surface->update.get()));
  if (surface->erase) {
    const std::uint32_t background = draw::RgbOfColorRef(GetSysColor(COLOR_WINDOW));
    // The box can be larger than the region, so the region is also the clip: with 10 x 10 updates
    // in two opposite corners, only those corners are erased.
    dc->target->PatternRect(BoxOf(surface->update.get()), draw::PaintSource::Solid(background), PATCOPY,
                            surface->update.get());
  }
  *paint = PAINTSTRUCT{hdc, FALSE, BoxOf(surface->update.get())};
  // The update region now belongs to this paint: it is valid from here on.
  surface->update = draw::MakeRegion(cairo_region_create());
  surface->erase = false;
  return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  RECT drawn{};
  {
    std::lock_guard guard(DrawLock());
    const DeviceContext* dc = paint ? draw::FindDC(paint->hdc) : nullptr;
    if (!dc || dc->kind != draw::DcKind::Window || dc->window != hwnd || !dc->paintContext) return FALSE;
    // The whole rcPaint is shown, not just what the handler drew, since BeginPaint may have erased
    // it.
    drawn = paint->rcPaint;
    draw::UnregisterDC(paint->hdc);
  }
  draw::NotifyShow(hwnd, drawn);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  RECT area{};
  {
    std::lock_guard guard(DrawLock());
    draw::WindowSurface* surface = draw::SurfaceOf(hwnd);
    if (!surface) return FALSE;
    area = ClientOr(*surface, rect);
    draw::AddToUpdate(*surface, area, erase != FALSE);
  }
  draw::NotifyShow(hwnd, area);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  std::lock_guard guard(DrawLock());
  draw::WindowSurface* surface = draw::SurfaceOf(hwnd);
  if (!surface) return FALSE;
  const RECT r = ClientOr(*surface, rect);
  const cairo_rectangle_int_t box{r.left, r.top, r.right - r.left, r.bottom - r.top};
  if (box.width > 0 && box.height > 0) cairo_region_subtract_rectangle(surface->update.get(), &box);
  // A flag left set here would make a later InvalidateRect without erase still erase, since
  // AddToUpdate never clears it.
  if (cairo_region_is_empty(surface->update.get())) surface->erase = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  std::lock_guard guard(DrawLock());
  draw::WindowSurface* surface = draw::SurfaceOf(hwnd);
  if (!surface) return FALSE;
  const RECT box = BoxOf(surface->update.get());
  // Written even when the region is empty and the result is FALSE.
  if (rect) *rect = box;
  return cairo_region_is_empty(surface->update.get()) ? FALSE : TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  std::lock_guard guard(DrawLock());
  draw::WindowSurface* surface = draw::SurfaceOf(hwnd);
  if (!surface || !rect) return FALSE;
  *rect = ClientOr(*surface, nullptr);
  return TRUE;
}

}  // namespace platform
