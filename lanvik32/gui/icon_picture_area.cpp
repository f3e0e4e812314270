/*
 * Paints one icon image on the dialog's background colour. SetPicture stores the picture and
 * invalidates the window; the WM_PAINT handler set in the constructor then has Paint draw it. The
 * stored picture holds a pointer to its image, so that image must live until another picture is
 * set or the window is gone.
 */
#include "lanvik32/gui/icon_picture_area.h"

#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/icons.h"
#include "platform/draw/window_dc.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/window_surface_display.h"
#include "platform/kernel/messages.h"

namespace lanvik32 {

using namespace platform;

namespace {

// Where a side of `length` pixels starts in an area of `room`: centred when it fits.
int Start(int room, int length) { return length <= room ? (room - length) / 2 : 0; }

}  // namespace

IconPictureArea::IconPictureArea(wxWindow* parent, const wxRect& rect)
    : wxWindow(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE) {
  ShowWindowSurface(this);
  SetWindowMessageHandler(this, WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
    Paint();
    return 0;
  });
}

HWND IconPictureArea::Handle() { return WindowHandleOf(this); }

void IconPictureArea::SetPicture(const IconPicture& picture) {
  picture_ = picture;
  InvalidateRect(Handle(), nullptr, TRUE);
}

void IconPictureArea::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(Handle(), &paint);
  if (dc == nullptr) return;
  RECT client{};
  platform::GetClientRect(Handle(), &client);
  // The dialog's own face, so the area is no box of its own.
  const wxColour face = GetParent()->GetBackgroundColour();
  const HBRUSH brush = CreateSolidBrush(RGB(face.Red(), face.Green(), face.Blue()));
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  if (const IconImage* image = picture_.image) {
    // A draw size of 0 keeps the image's own width and height; any other value is used for both
    // sides, so 32 draws a 48 by 48 image at 32 by 32.
    const bool ownSize = picture_.drawSize == 0;
    const int width = ownSize ? image->width : picture_.drawSize;
    const int height = ownSize ? image->height : picture_.drawSize;
    const HICON icon = ownSize ? CreateIconFromImage(*image)
                               : CreateIconFromResourceEx(image->data.data(), static_cast<DWORD>(image->size), TRUE,
                                                          kIconResourceVersion, width, height, 0);
    // If no icon could be made from the image, the area just stays filled with the background.
    if (icon != nullptr) {
      // In an area 50 pixels wide a 32-pixel icon starts at (50 - 32) / 2 = 9, while a 64-pixel
      // one starts at 0 and loses its right part.
      DrawIconEx(dc, Start(client.right, width), Start(client.bottom, height), icon, width, height, 0, nullptr,
                 DI_NORMAL);
      DestroyIcon(icon);
    }
  }
  EndPaint(Handle(), &paint);
}

}  // namespace lanvik32
