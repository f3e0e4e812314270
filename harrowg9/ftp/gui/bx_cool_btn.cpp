/*
 * Paints and runs a push button that may carry a drop-down part at its right end. Input handlers
 * change pressed_ and menuOpen_ and call Redraw, which merely invalidates the window; the WM_PAINT
 * handler then reaches DrawItem, which derives the picture from those flags, the focus and the
 * enabled state. Clicks and menu choices leave as WM_COMMAND messages posted to the parent's
 * handle. Create has to succeed first, since it sets the handles and the command id that painting
 * and posting rely on.
 */
#include "harrowg9/ftp/gui/bx_cool_btn.h"

#include <wx/utils.h>

#include "controls/solid_paint.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/text_output.h"
#include "platform/draw/window_dc.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/window_surface_display.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

using namespace platform;

namespace {

void OffsetRect(RECT* rect, int dx, int dy) {
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
}

// The end point itself is not drawn, as LineTo stops before it; callers pass one pixel more where
// the last one matters.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
  const HPEN pen = CreatePen(0, 1, colour);
  const HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  // The old pen goes back first, because a pen must not be deleted while it is selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Light on the top and left, dark on the bottom and right: a raised push button.
void RaisedFrame(HDC dc, const RECT& r) {
  Line(dc, r.left, r.bottom - 1, r.left, r.top, GetSysColor(COLOR_BTNHIGHLIGHT));
  Line(dc, r.left, r.top, r.right - 1, r.top, GetSysColor(COLOR_BTNHIGHLIGHT));
  Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, GetSysColor(COLOR_3DDKSHADOW));
  Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, GetSysColor(COLOR_3DDKSHADOW));
  Line(dc, r.right - 2, r.top + 1, r.right - 2, r.bottom - 2, GetSysColor(COLOR_BTNSHADOW));
  Line(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2, GetSysColor(COLOR_BTNSHADOW));
}

void DottedFrame(HDC dc, const RECT& r) {
  const COLORREF colour = GetSysColor(COLOR_BTNTEXT);
  // Each dot is a line of length one, and the step of 2 leaves every other pixel as it was.
  for (int x = r.left; x < r.right; x += 2) {
    Line(dc, x, r.top, x + 1, r.top, colour);
    Line(dc, x, r.bottom - 1, x + 1, r.bottom - 1, colour);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    Line(dc, r.left, y, r.left, y + 1, colour);
    Line(dc, r.right - 1, y, r.right - 1, y + 1, colour);
  }
}

}  // namespace

BXCoolBtn::BXCoolBtn() = default;

BXCoolBtn::~BXCoolBtn() = default;

bool BXCoolBtn::Create(const std::string& text, const wxRect& rect, wxWindow* parent, int id) {
  if (!wxWindow::Create(parent, WxIdFromDesigned(id), rect.GetPosition(), rect.GetSize(), wxBORDER_NONE | wxWANTS_CHARS))
    return false;
  notify_ = WindowHandleOf(parent);
  command_ = id;
  text_ = text;
  SetLabel(wxString::FromUTF8(text));
  ShowWindowSurface(this);
  handle_ = WindowHandleOf(this);
  SetWindowMessageHandler(this, WM_PAINT, [this](WPARAM, LPARAM) {
    Paint();
    return 0;
  });
  Bind(wxEVT_LEFT_DOWN, &BXCoolBtn::OnLeftDown, this);
  // The second press of a quick pair arrives as a double click instead of a left-down, so without
  // this binding it would be lost.
  Bind(wxEVT_LEFT_DCLICK, &BXCoolBtn::OnLeftDown, this);
  Bind(wxEVT_MOTION, &BXCoolBtn::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &BXCoolBtn::OnLeftUp, this);
  // The capture is already gone here, so the press is dropped without ReleaseMouse and no command
  // is sent.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    pressed_ = 0;
    Redraw();
  });
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { Redraw(); });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent&) { Redraw(); });
  Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent&) { Redraw(); });
  // The menu works with wx ids; the parent gets the designed id back, in the same message form as
  // a click on the main part.
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
    PostMessage(notify_, WM_COMMAND, static_cast<WPARAM>(DesignedIdFromWx(event.GetId())), 0);
  });
  // Alt+Down and F4 open the menu as a click on the arrow part would.
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    const bool menuKey = event.GetKeyCode() == WXK_F4 || (event.GetKeyCode() == WXK_DOWN && event.AltDown());
    if (menuKey && menuHasItems_ && IsEnabled() && !menuOpen_) {
      ShowMenu();
      Redraw();
      return;
    }
    event.Skip();
  });
  // Space presses the main part as a click would.
  Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_SPACE) {
      PostMessage(notify_, WM_COMMAND, static_cast<WPARAM>(command_), 0);
      return;
    }
    event.Skip();
  });
  return true;
}

// Reports failure for any picture, so the button shows its text alone.
bool BXCoolBtn::LoadBitmap(int, COLORREF) { return false; }

bool BXCoolBtn::AddMenuItem(int command, const std::string& text, unsigned) {
  if (menu_.Append(WxIdFromDesigned(command), wxString::FromUTF8(text)) == nullptr) return false;
  // The first item also brings the arrow part into being: painting, hit testing and the menu keys
  // all depend on this flag.
  menuHasItems_ = 1;
  return true;
}

void BXCoolBtn::SetDefaultButton(bool isDefault) {
  isDefault_ = isDefault ? 1 : 0;
  Redraw();
}

void BXCoolBtn::OnLeftDown(wxMouseEvent& event) {
  if (!IsEnabled()) return;
  if (menuOpen_) {
    menuOpen_ = 0;
    Redraw();
    return;
  }
  SetFocus();
  // The rightmost kArrowWidth pixels open the menu at once, on the press. Elsewhere the press is
  // only noted, and the command waits for the release.
  if (event.GetX() >= GetClientSize().x - kArrowWidth && menuHasItems_) {
    ShowMenu();
  } else {
    pressed_ = 1;
    // With the mouse captured, movement and release are still reported after the pointer has left
    // the button.
    if (!HasCapture()) CaptureMouse();
  }
  Redraw();
}

void BXCoolBtn::ShowMenu() {
  menuOpen_ = 1;
  Redraw();
  // PopupMenu does not return until the menu closes, so the open look has to be painted now and
  // not with the next paint message.
  Update();
  PopupMenu(&menu_, 0, GetClientSize().y);
  menuOpen_ = 0;
}

void BXCoolBtn::OnMotion(wxMouseEvent& event) {
  if (!pressed_) {
    event.Skip();
    return;
  }
  // Leaving the button cancels the press for good: coming back does not restore it, and the later
  // release sends nothing.
  if (wxFindWindowAtPoint(wxGetMousePosition()) != this) {
    pressed_ = 0;
    if (HasCapture()) ReleaseMouse();
    Redraw();
  }
}

void BXCoolBtn::OnLeftUp(wxMouseEvent& event) {
  if (!pressed_) {
    event.Skip();
    return;
  }
  pressed_ = 0;
  if (HasCapture()) ReleaseMouse();
  Redraw();
  // Posted, not sent, so the parent acts on the command after this handler has finished with the
  // button.
  PostMessage(notify_, WM_COMMAND, static_cast<WPARAM>(command_), 0);
}

void BXCoolBtn::Redraw() {
  // Before Create has set the handle there is nothing to invalidate, so SetDefaultButton may be
  // called early.
  if (handle_ != 0) InvalidateRect(handle_, nullptr, FALSE);
}

void BXCoolBtn::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(handle_, &paint);
  if (dc == nullptr) return;
  DrawItem(dc);
  EndPaint(handle_, &paint);
}

void BXCoolBtn::DrawItem(HDC dc) {
  RECT whole;
  platform::GetClientRect(handle_, &whole);
  const bool enabled = IsEnabled();
  const bool down = pressed_ || menuOpen_;
  FillInColour(dc, whole, GetSysColor(COLOR_BTNFACE));
  RECT frame = whole;
  if ((isDefault_ || pressed_) && enabled) {
    FrameInColour(dc, frame, RGB(0, 0, 0));
    // The black outline takes one pixel on each side, and the next frame is drawn inside it.
    frame = RECT{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
  }
  if (pressed_) {
    FrameInColour(dc, frame, RGB(0, 0, 0));
  } else if (!down || menuOpen_) {
    RaisedFrame(dc, frame);
  }
  const int inset = 3 + (isDefault_ ? 1 : 0);
  RECT content{whole.left + inset, whole.top + inset, whole.right - inset, whole.bottom - inset};
  // Text and focus frame move one pixel right and down with the press, which makes the button seem
  // to sink.
  if (pressed_) OffsetRect(&content, 1, 1);
  // Keeps the text and the dotted frame out of the arrow part.
  if (menuHasItems_) content.right -= kArrowWidth;
  if ((HasFocus() || pressed_) && !menuOpen_) DottedFrame(dc, content);

  const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  RECT textRect = content;
  // Without a picture the text is centred.
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (!enabled) {
    RECT shadow = textRect;
    // The light copy goes down first, one pixel off, and the grey text over it, which gives
    // disabled text its engraved look.
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_WINDOW));
    DrawText(dc, text_.c_str(), static_cast<int>(text_.size()), &shadow, format);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  } else {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  }
  DrawText(dc, text_.c_str(), static_cast<int>(text_.size()), &textRect, format);
  // Restored before the early return below, so the device context gets its font back with or
  // without a menu.
  SelectObject(dc, oldFont);

  if (!menuHasItems_) return;
  const int lineX = whole.right - kArrowWidth;
  Line(dc, lineX, whole.top + 4, lineX, whole.bottom - 4, GetSysColor(COLOR_BTNSHADOW));
  Line(dc, lineX + 1, whole.top + 4, lineX + 1, whole.bottom - 4, GetSysColor(COLOR_BTNHIGHLIGHT));
  const COLORREF arrow = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  const int centreX = lineX + 1 + (kArrowWidth - 1) / 2;
  const int centreY = (whole.top + whole.bottom) / 2 - 1;
  // Rows of 5, 3 and 1 pixels form a triangle pointing down: with half = 2 the line runs from
  // centreX - 2 up to, but not including, centreX + 3.
  for (int row = 0; row < 3; ++row) {
    const int half = 2 - row;
    Line(dc, centreX - half, centreY + row, centreX + half + 1, centreY + row, arrow);
  }
  // Dark on the top and left and light on the other sides, the reverse of the raised frame, so the
  // arrow part alone looks pushed in.
  if (menuOpen_) {
    RECT part{lineX + 2, whole.top + 1, whole.right - 1, whole.bottom - 1};
    Line(dc, part.left, part.top, part.right, part.top, GetSysColor(COLOR_BTNSHADOW));
    Line(dc, part.left, part.top, part.left, part.bottom, GetSysColor(COLOR_BTNSHADOW));
    Line(dc, part.right - 1, part.top, part.right - 1, part.bottom, GetSysColor(COLOR_BTNHIGHLIGHT));
    Line(dc, part.left, part.bottom - 1, part.right, part.bottom - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  }
}

}  // namespace harrowg9
