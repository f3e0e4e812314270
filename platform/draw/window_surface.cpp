/*
 * Keeps one backing surface per live window and carries its changes to a display binding.
 * SurfaceOf makes a surface at first use, SetWindowSurfaceSize replaces its pixels at each new
 * size, and AddToUpdate collects what must be painted again. NotifyShow then tells the single
 * observer which area changed, and CopyWindowSurface gives out the pixels of such an area. The
 * surface map and the observer are shared state guarded by DrawLock.
 */
#include "platform/draw/window_surface.h"

#include <algorithm>
#include <unordered_map>

#include "platform/draw/system_colors.h"
#include "platform/draw/window_surface_store.h"
#include "platform/kernel/window_handles.h"

namespace platform {

using draw::DrawLock;

namespace draw {

namespace {

// The map holds pointers so that a WindowSurface keeps its address when the table grows. SurfaceOf
// may erase entries of dead windows, so its result should not be kept beyond the lock.
std::unordered_map<HWND, std::unique_ptr<WindowSurface>>& Surfaces() {
  static std::unordered_map<HWND, std::unique_ptr<WindowSurface>> surfaces;
  return surfaces;
}

WindowSurfaceObserver& Observer() {
  static WindowSurfaceObserver observer;
  return observer;
}

cairo_rectangle_int_t CairoRect(const RECT& r) {
  return cairo_rectangle_int_t{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// A surface of the size showing what `previous` held; the rest in the window colour.
std::shared_ptr<PixelBitmap> Resized(const PixelBitmap* previous, int width, int height) {
  std::shared_ptr<PixelBitmap> pixels = PixelBitmap::NewColor(width, height);
  if (!pixels) return nullptr;
  const std::uint32_t background = RgbOfColorRef(GetSysColor(COLOR_WINDOW));
  std::vector<std::uint32_t> row(static_cast<std::size_t>(width), background);
  for (int y = 0; y < height; ++y) pixels->Write(0, y, width, 1, row.data(), width);
  // The overlap is copied over the background row by row. Going from 100 x 50 to 80 x 60 copies 80
  // x 50 pixels and leaves the bottom 10 rows in the window colour. The row buffer is as wide as
  // the new surface, so it holds any overlap.
  if (previous) {
    const int w = std::min(width, previous->Width()), h = std::min(height, previous->Height());
    for (int y = 0; y < h; ++y) {
      previous->Read(0, y, w, 1, row.data(), w);
      pixels->Write(0, y, w, 1, row.data(), w);
    }
  }
  return pixels;
}

}  // namespace

WindowSurface* SurfaceOf(HWND hwnd) {
  if (hwnd == 0 || !IsWindow(hwnd)) return nullptr;
  auto& surfaces = Surfaces();
  if (const auto it = surfaces.find(hwnd); it != surfaces.end()) return it->second.get();
  // Handles are not reused quickly: surfaces of dead windows go when a new one comes.
  std::erase_if(surfaces, [](const auto& entry) { return !IsWindow(entry.first); });
  auto surface = std::make_unique<WindowSurface>();
  surface->pixels = Resized(nullptr, 0, 0);
  surface->update = MakeRegion(cairo_region_create());
  return surfaces.emplace(hwnd, std::move(surface)).first->second.get();
}

void AddToUpdate(WindowSurface& surface, const RECT& rect, bool erase) {
  const RECT cut{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
                 std::min<LONG>(rect.right, surface.pixels->Width()), std::min<LONG>(rect.bottom, surface.pixels->Height())};
  // A rectangle wholly outside the surface changes nothing, not even the erase flag. While the
  // surface is still 0 x 0 this holds for every rectangle; SetWindowSurfaceSize adds the area
  // itself once there is one.
  if (cut.right <= cut.left || cut.bottom <= cut.top) return;
  const cairo_rectangle_int_t box = CairoRect(cut);
  cairo_region_union_rectangle(surface.update.get(), &box);
  surface.erase = surface.erase || erase;
}

void NotifyShow(HWND hwnd, const RECT& area) {
  WindowSurfaceObserver observer;
  {
    std::lock_guard guard(DrawLock());
    // The observer is copied under the lock and called after it, so it can call CopyWindowSurface
    // without this function holding the lock. A replaced observer may therefore still run once if
    // its copy was already taken.
    observer = Observer();
  }
  if (observer && area.right > area.left && area.bottom > area.top) observer(hwnd, area);
}

}  // namespace draw

BOOL SetWindowSurfaceSize(HWND hwnd, int width, int height) {
  if (width < 0 || height < 0) return FALSE;
  RECT grown{};
  {
    std::lock_guard guard(DrawLock());
    draw::WindowSurface* surface = draw::SurfaceOf(hwnd);
    if (!surface) return FALSE;
    const int oldWidth = surface->pixels->Width(), oldHeight = surface->pixels->Height();
    if (width == oldWidth && height == oldHeight) return TRUE;
    std::shared_ptr<draw::PixelBitmap> pixels = draw::Resized(surface->pixels.get(), width, height);
    if (!pixels) return FALSE;
    surface->pixels = std::move(pixels);
    const cairo_rectangle_int_t all{0, 0, width, height}, kept{0, 0, std::min(width, oldWidth), std::min(height, oldHeight)};
    // Drops pending updates that lie beyond the new edges after a shrink.
    cairo_region_intersect_rectangle(surface->update.get(), &all);
    // The new parts have never been painted.
    cairo_region_t* fresh = cairo_region_create_rectangle(&all);
    // What remains is the area the old surface did not cover. Growing 100 x 50 to 120 x 50 gives
    // {100, 0, 120, 50}; growing both sides leaves an L shape whose box is the whole surface. A
    // pure shrink leaves nothing, so the observer is not called.
    cairo_region_subtract_rectangle(fresh, &kept);
    cairo_region_union(surface->update.get(), fresh);
    cairo_rectangle_int_t box;
    cairo_region_get_extents(fresh, &box);
    cairo_region_destroy(fresh);
    grown = RECT{box.x, box.y, box.x + box.width, box.y + box.height};
  }
  draw::NotifyShow(hwnd, grown);
  return TRUE;
}

void SetWindowSurfaceObserver(WindowSurfaceObserver observer) {
  std::lock_guard guard(draw::DrawLock());
  // An empty function switches notification off, as NotifyShow tests it before the call.
  draw::Observer() = std::move(observer);
}

WindowSurfaceImage CopyWindowSurface(HWND hwnd, const RECT& area) {
  std::lock_guard guard(draw::DrawLock());
  WindowSurfaceImage image;
  draw::WindowSurface* surface = draw::SurfaceOf(hwnd);
  if (!surface) return image;
  const draw::PixelBitmap& pixels = *surface->pixels;
  image.area = RECT{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, pixels.Width()),
                    std::min<LONG>(area.bottom, pixels.Height())};
  const int w = image.area.right - image.area.left, h = image.area.bottom - image.area.top;
  // Nothing of the area lies on the surface: the caller gets a zero rectangle and no pixels, as
  // for a dead handle.
  if (w <= 0 || h <= 0) {
    image.area = RECT{};
    return image;
  }
  image.pixels.resize(static_cast<std::size_t>(w) * h);
  // The rows are packed without gaps, w pixels each, so pixel (x, y) of the copy is at y * w + x.
  pixels.Read(image.area.left, image.area.top, w, h, image.pixels.data(), w);
  return image;
}

}  // namespace platform
