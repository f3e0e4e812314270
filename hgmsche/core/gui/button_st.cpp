/*
 * Draws a push button by hand on a wxWindow and reports clicks to the parent as WM_COMMAND. Create
 * binds the events; they change over_ and pressed_ and call Redraw, which invalidates the window,
 * and the WM_PAINT handler then has DrawItem paint from that state. Mouse and keyboard both end in
 * Click.
 */
#include "hgmsche/core/gui/button_st.h"

#include "hgmsche/core/gui/shadow_dc.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/text_output.h"
#include "platform/draw/window_dc.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/window_surface_display.h"
#include "platform/kernel/window_messages.h"

namespace hgmsche {

using namespace platform;

bool CButtonST::Create(const std::string& text, const wxRect& rect, wxWindow* parent, int id) {
  // wxWANTS_CHARS lets Enter reach the key handler below instead of being taken by dialog
  // navigation.
  if (!wxWindow::Create(parent, WxIdFromDesigned(id), rect.GetPosition(), rect.GetSize(), wxBORDER_NONE | wxWANTS_CHARS))
    return false;
  text_ = text;
  command_ = id;
  parent_ = WindowHandleOf(parent);
  SetLabel(wxString::FromUTF8(text));
  colours_ = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE),
              GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT)};
  ShowWindowSurface(this);
  handle_ = WindowHandleOf(this);
  SetWindowMessageHandler(this, WM_PAINT, [this](WPARAM, LPARAM) {
    PAINTSTRUCT paint;
    if (const HDC dc = BeginPaint(handle_, &paint)) {
      RECT client;
      platform::GetClientRect(handle_, &client);
      {
        // The inner block destroys the shadow surface before EndPaint releases the dc it was built
        // on.
        const CShadowDC shadow(dc, client);
        DrawItem(shadow.Surface(), client);
      }
      EndPaint(handle_, &paint);
    }
    return 0;
  });
  Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) {
    over_ = true;
    Redraw();
  });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
    over_ = false;
    Redraw();
  });
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { Redraw(); });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent&) { Redraw(); });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
    SetFocus();
    pressed_ = true;
    // Without the capture, a button released outside the window would go unnoticed and pressed_
    // would stay set.
    if (!HasCapture()) CaptureMouse();
    Redraw();
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
    if (!pressed_) return;
    pressed_ = false;
    if (HasCapture()) ReleaseMouse();
    Redraw();
    // Releasing outside the button cancels the press, so a click needs both ends inside.
    if (wxRect(GetClientSize()).Contains(event.GetPosition())) Click();
  });
  // wxWidgets expects a window that captures the mouse to handle this loss; the press is dropped
  // without a click.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    pressed_ = false;
    Redraw();
  });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
      Click();
      return;
    }
    event.Skip();
  });
  return true;
}

void CButtonST::SetColor(ColorIndex index, COLORREF colour, bool repaint) {
  if (index < 0 || index >= kColorCount) return;
  colours_[index] = colour;
  if (repaint) Redraw();
}

void CButtonST::DrawItem(HDC dc, const RECT& area) {
  ColorIndex background = BTNST_COLOR_BK_OUT;
  ColorIndex foreground = BTNST_COLOR_FG_OUT;
  // Hover wins over focus, so a focused button under the pointer shows the hover colours.
  if (over_) {
    background = BTNST_COLOR_BK_IN;
    foreground = BTNST_COLOR_FG_IN;
  } else if (handle_ != 0 && HasFocus()) {
    background = BTNST_COLOR_BK_FOCUS;
    foreground = BTNST_COLOR_FG_FOCUS;
  }
  const HBRUSH face = CreateSolidBrush(colours_[background]);
  FillRect(dc, &area, face);
  DeleteObject(face);
  RECT textArea = area;
  if (pressed_) {
    // Pressed: the text sinks a pixel inside a thin frame of its own colour.
    const HBRUSH frame = CreateSolidBrush(colours_[foreground]);
    FrameRect(dc, &area, frame);
    DeleteObject(frame);
    textArea = RECT{area.left + 1, area.top + 1, area.right + 1, area.bottom + 1};
  }
  const HGDIOBJ previousFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colours_[foreground]);
  DrawText(dc, text_.c_str(), static_cast<int>(text_.size()), &textArea, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, previousFont);
}

void CButtonST::Redraw() {
  // No background erase is needed, since DrawItem fills the whole area first.
  if (handle_ != 0) InvalidateRect(handle_, nullptr, FALSE);
}

// Posted, not sent, so the parent acts after the mouse or key handler has returned, even if it
// then destroys the button.
void CButtonST::Click() { PostMessage(parent_, WM_COMMAND, static_cast<WPARAM>(command_), 0); }

}  // namespace hgmsche
