/*
 * Shows one resource in a modal window: a list of lines, an icon or cursor, or a bitmap. Show
 * picks the helper by the view's kind, and each helper builds its dialog, waits in ShowModal and
 * returns 1, also when only a note could be drawn. Pictures are not drawn once but on each
 * WM_PAINT of a canvas, whose callback refers to the helper's locals and the view's bytes. Both
 * therefore have to stay alive until ShowModal returns.
 */
#include "lanvik32/gui/resource_viewer_windows.h"

#include <wx/dialog.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "lanvik32/documents/list_box_preview.h"
#include "lanvik32/documents/resource_pictures.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/dib_format.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/icons.h"
#include "platform/draw/text_output.h"
#include "platform/draw/window_dc.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/window_surface_display.h"
#include "platform/kernel/list_box_window.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace lanvik32 {

using namespace platform;

namespace {

constexpr int kListBoxId = 3100;
constexpr UINT kIconNotCreatedText = 352;
constexpr UINT kCursorNotCreatedText = 354;
constexpr UINT kBitmapNotCreatedText = 355;

// Enter and Escape end the window with 1, wherever the focus is in it.
void EndOnEnterOrEscape(wxDialog& dialog) {
  // The hook sees a key before the focused child does, so the list box or canvas cannot use up
  // Enter or Escape. Other keys are skipped onwards, which keeps the arrows working in the list.
  dialog.Bind(wxEVT_CHAR_HOOK, [&dialog](wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
      dialog.EndModal(1);
    } else {
      event.Skip();
    }
  });
}

// A canvas filling the dialog, painted by `paint` on the window's surface.
void AddCanvas(wxDialog& dialog, const std::function<void(HDC dc, const RECT& client)>& paint) {
  // The canvas takes the dialog's client size at this moment, so the caller sets the size first.
  auto* canvas = new wxWindow(&dialog, wxID_ANY, wxDefaultPosition, dialog.GetClientSize(), wxBORDER_NONE);
  ShowWindowSurface(canvas);
  const HWND window = WindowHandleOf(canvas);
  // The handler keeps its own copy of paint, but what paint captured by reference is not copied.
  SetWindowMessageHandler(canvas, WM_PAINT, [window, paint](WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    // An early return inside paint leaves only the callback, so EndPaint still matches BeginPaint.
    paint(dc, client);
    EndPaint(window, &ps);
    return 0;
  });
  // Puts the keyboard focus inside the dialog, so that its key hook receives Enter and Escape.
  canvas->SetFocus();
}

// Fills the whole area first, so a note also covers whatever a failed drawing left behind.
void DrawNote(HDC dc, const RECT& client, UINT id) {
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const char* text = LoadViewerString(id);
  TextOut(dc, 10, 10, text, static_cast<int>(std::strlen(text)));
}

int ShowList(wxWindow* parent, const ResourceView& view) {
  wxDialog dialog(parent, wxID_ANY, wxString::FromUTF8(view.caption), wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  dialog.SetClientSize(dialog.ConvertDialogToPixels(wxSize(400, 250)));
  const HWND listBox = CreateListBoxWindow(WindowHandleOf(&dialog), kListBoxId);
  // The dialog has not been shown yet; it goes away with this scope, and the caller gets 0.
  if (listBox == 0) return 0;
  // The line width is kept outside this function. It is reset before the first line is added and
  // read after the last, so that the extent fits this list and not an earlier one.
  ResetListboxLineWidth();
  PrepareListbox(listBox);
  for (const std::string& line : view.lines) AddListboxLine(listBox, line);
  SetListboxTextExtent(listBox, ListboxLineWidth());
  // WM_SETREDRAW with TRUE lets the list box draw its changes; it is sent once the lines and the
  // extent are in place.
  SendMessage(listBox, WM_SETREDRAW, TRUE, 0);
  if (wxWindow* list = WindowFromHandle(listBox)) list->SetFocus();
  EndOnEnterOrEscape(dialog);
  dialog.ShowModal();
  return 1;
}

// The picture on a white left and a black right half, so that it shows on both.
int ShowPicture(wxWindow* parent, const ResourceView& view) {
  const bool icon = view.kind == ResourceView::kIcon;
  // Made once, before the dialog, and reused by each repaint. Null means it could not be made, and
  // the canvas shows a note instead.
  const HICON picture = icon ? MakeIconFromResource(view.bytes) : MakeCursorFromResource(view.bytes);
  wxDialog dialog(parent, wxID_ANY, wxString::FromUTF8(view.caption));
  // Room for two pictures with margins, but at least 250 x 100. An icon size of 32 would need 84 x
  // 62, so the minimum would win; a size of 128 would give 276 x 158.
  dialog.SetClientSize(std::max(2 * kDefaultIconSize + 20, 250), std::max(kDefaultIconSize + 30, 100));
  AddCanvas(dialog, [&](HDC dc, const RECT& client) {
    if (picture == nullptr) {
      DrawNote(dc, client, icon ? kIconNotCreatedText : kCursorNotCreatedText);
      return;
    }
    // The right half runs from here to the client's edge, so an odd width leaves no gap: 251
    // pixels split into 125 and 126.
    const int half = client.right / 2;
    const RECT left{0, 0, half, client.bottom};
    const RECT right{half, 0, client.right, client.bottom};
    FillRect(dc, &left, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(dc, &right, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DrawIcon(dc, 10, 10, picture);
    DrawIcon(dc, half + 10, 10, picture);
  });
  EndOnEnterOrEscape(dialog);
  dialog.ShowModal();
  // Only after ShowModal has returned, because each repaint draws this handle.
  if (picture != nullptr) DestroyIcon(picture);
  return 1;
}

// The bitmap resource is a packed DIB: drawn at its size from the popup's corner.
int ShowBitmap(wxWindow* parent, const ResourceView& view) {
  wxDialog popup(parent, wxID_ANY, wxString::FromUTF8(view.caption), wxPoint(0, 0), wxSize(400, 300),
                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  AddCanvas(popup, [&](HDC dc, const RECT& client) {
    // Points straight into the resource's bytes, which may be shorter than a header. No field may
    // be read before the size check below.
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(view.bytes.data());
    // Uncompressed pixels only, all of them inside the resource.
    const auto pixelBytes = [&] {
      // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
      // 4 units, so 16 bytes for 15 bytes of colour.
      const std::uint64_t stride = (static_cast<std::uint64_t>(header->biWidth) * header->biBitCount + 31) / 32 * 4;
      return draw::DibHeaderAndTableBytes(*header) + stride * static_cast<std::uint64_t>(std::abs(header->biHeight));
    };
    // The order matters: the size test comes first, so the header's fields are read only if they
    // are there, and pixelBytes is called last, once width, height and compression have passed.
    const bool usable = view.bytes.size() >= sizeof(BITMAPINFOHEADER) && header->biSize >= sizeof(BITMAPINFOHEADER) &&
                        header->biWidth > 0 && header->biHeight != 0 && header->biCompression == BI_RGB &&
                        pixelBytes() <= view.bytes.size();
    if (!usable) {
      DrawNote(dc, client, kBitmapNotCreatedText);
      return;
    }
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const int width = header->biWidth;
    // A negative height marks rows stored from the top down. The drawing call takes the count
    // without the sign, so -40 means 40 rows, and finds the row order in the header.
    const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // The pixels follow the header and its colour table directly.
    const BYTE* bits = reinterpret_cast<const BYTE*>(view.bytes.data()) + draw::DibHeaderAndTableBytes(*header);
    if (StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, bits,
                      reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY) == 0) {
      DrawNote(dc, client, kBitmapNotCreatedText);
    }
  });
  EndOnEnterOrEscape(popup);
  popup.ShowModal();
  return 1;
}

}  // namespace

// The dialogs are created on the calling thread, so this has to be called on the main thread.
int ResourceViewerDialogs::Show(HWND owner, const ResourceView& view) {
  wxWindow* parent = WindowFromHandle(owner);
  switch (view.kind) {
    case ResourceView::kList:
      return ShowList(parent, view);
    case ResourceView::kIcon:
    case ResourceView::kCursor:
      return ShowPicture(parent, view);
    case ResourceView::kBitmap:
      return ShowBitmap(parent, view);
  }
  // Reached only for a kind that none of the cases names: nothing is shown.
  return 0;
}

}  // namespace lanvik32
