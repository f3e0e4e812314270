/*
 * Puts a window's drawing surface on the screen. ShowWindowSurface sizes the surface, registers an
 * observer and hooks the size and paint events. The observer queues a refresh on the main thread;
 * the paint event that follows first brings the surface up to date, then copies the exposed parts
 * to the window.
 */
#include "platform/gui/window_surface_display.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/image.h>

#include "platform/draw/window_dc.h"
#include "platform/draw/window_surface.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/window_messages.h"

namespace platform {

namespace {

// Drawing may happen on any thread; the refresh is the main thread's.
void RefreshLater(HWND hwnd, const RECT& area) {
  if (!wxTheApp) return;
  // The window may be gone by the time this runs, so the handle is captured and looked up then,
  // not a window pointer.
  wxTheApp->CallAfter([hwnd, area] {
    if (wxWindow* window = WindowFromHandle(hwnd)) {
      window->RefreshRect(wxRect(area.left, area.top, area.right - area.left, area.bottom - area.top), false);
    }
  });
}

void PaintUpdateRegion(HWND hwnd) {
  // With nothing invalid the handler is not asked, and a mere expose just copies the surface.
  if (!GetUpdateRect(hwnd, nullptr, FALSE)) return;
  SendMessage(hwnd, WM_PAINT, 0, 0);
  // A window without a painting handler still has its update region erased and validated.
  PAINTSTRUCT paint;
  if (GetUpdateRect(hwnd, nullptr, FALSE) && BeginPaint(hwnd, &paint)) EndPaint(hwnd, &paint);
}

void ShowSurface(wxWindow* window, HWND hwnd) {
  // Comes before the copy, so that what the handler draws is shown in this same paint event.
  PaintUpdateRegion(hwnd);
  wxPaintDC dc(window);
  for (wxRegionIterator part(window->GetUpdateRegion()); part; ++part) {
    const wxRect rect = part.GetRect();
    const WindowSurfaceImage image =
        CopyWindowSurface(hwnd, RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height});
    // Size and position come from the area returned, not from the one asked for.
    const int width = image.area.right - image.area.left, height = image.area.bottom - image.area.top;
    if (width <= 0 || height <= 0) continue;
    wxImage picture(width, height, false);
    unsigned char* rgb = picture.GetData();
    // Red is in bits 16 to 23: 0x00FF8040 becomes the bytes FF, 80, 40.
    for (std::uint32_t pixel : image.pixels) {
      *rgb++ = static_cast<unsigned char>(pixel >> 16);
      *rgb++ = static_cast<unsigned char>(pixel >> 8);
      *rgb++ = static_cast<unsigned char>(pixel);
    }
    dc.DrawBitmap(wxBitmap(picture), image.area.left, image.area.top);
  }
}

}  // namespace

void ShowWindowSurface(wxWindow* window) {
  const HWND hwnd = WindowHandleOf(window);
  if (hwnd == 0) return;
  SetWindowSurfaceObserver(RefreshLater);
  // The surface covers the whole window: wx erases nothing.
  window->SetBackgroundStyle(wxBG_STYLE_PAINT);
  const wxSize size = window->GetClientSize();
  SetWindowSurfaceSize(hwnd, size.x, size.y);
  window->Bind(wxEVT_SIZE, [window, hwnd](wxSizeEvent& event) {
    const wxSize client = window->GetClientSize();
    SetWindowSurfaceSize(hwnd, client.x, client.y);
    event.Skip();
  });
  window->Bind(wxEVT_PAINT, [window, hwnd](wxPaintEvent&) { ShowSurface(window, hwnd); });
}

}  // namespace platform
