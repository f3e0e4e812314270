/*
 * Paints a flat button and turns clicks into WM_COMMAND messages to its parent. Mouse events and a
 * timer change the hovered and pressed flags and invalidate the window; the next WM_PAINT reaches
 * DrawItem, which picks fill, frame and glyph from those flags. Entering starts the highlight,
 * while leaving is found by polling the pointer. The repeating button joins the same press and
 * release path through OnPress and OnRelease, with a second timer on the same window.
 */
#include "controls/gui/gui_tool_button.h"

#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>

#include "controls/gradient.h"
#include "controls/solid_paint.h"
#include "platform/draw/drawing.h"
#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/gdi_types.h"
#include "platform/draw/image_lists.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/text_output.h"
#include "platform/draw/window_dc.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/window_surface_display.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

using namespace platform;

namespace {

// wx takes window ids below 32767 only; larger commands (the toolbars') leave the id to wx.
int WindowIdFor(int command) { return command > 0 && command < 32767 ? command : wxID_ANY; }

}  // namespace

CGuiToolButton::CGuiToolButton(wxWindow* parent, int command, const std::string& toolTip)
    : wxWindow(parent, WindowIdFor(command), wxDefaultPosition, wxSize(16, 16), wxBORDER_NONE),
      command_(command),
      background_(GetTintedFaceColour()) {
  ShowWindowSurface(this);
  handle_ = WindowHandleOf(this);
  SetWindowMessageHandler(this, WM_PAINT, [this](WPARAM, LPARAM) {
    Paint();
    return 0;
  });
  hoverTimer_.SetOwner(this);
  // The derived repeating button ties a second timer to this window, so the id tells the ticks
  // apart.
  Bind(wxEVT_TIMER, [this](wxTimerEvent& event) {
    if (event.GetTimer().GetId() == hoverTimer_.GetId()) HoverTick();
    else event.Skip();
  });
  Bind(wxEVT_MOTION, [this](wxMouseEvent&) { Hover(); });
  Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) { Hover(); });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { Press(); });
  // wx reports the second press of a fast pair as a double click instead of a left down; unbound,
  // that click would be lost.
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { Press(); });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) { Release(event.GetPosition()); });
  // The press ends without a command, and OnRelease stops a running repeat, since no button-up may
  // follow.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    pressed_ = false;
    OnRelease();
    InvalidateRect(handle_, nullptr, FALSE);
  });
  SetToolTip(toolTip);
}

CGuiToolButton::~CGuiToolButton() { hoverTimer_.Stop(); }

void CGuiToolButton::SetIcon(HIMAGELIST images, int index) {
  images_ = images;
  image_ = index;
  InvalidateRect(handle_, nullptr, FALSE);
}

void CGuiToolButton::SetStateImages(HIMAGELIST hot, HIMAGELIST disabled) {
  hotImages_ = hot;
  disabledImages_ = disabled;
  InvalidateRect(handle_, nullptr, FALSE);
}

void CGuiToolButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  InvalidateRect(handle_, nullptr, FALSE);
}

void CGuiToolButton::SetToolTip(const std::string& text) {
  if (text.empty()) {
    UnsetToolTip();
  } else {
    wxWindow::SetToolTip(wxString::FromUTF8(text));
  }
}

void CGuiToolButton::SetColourStyle(int style, bool flat) {
  style_ = style;
  flat_ = flat;
  InvalidateRect(handle_, nullptr, FALSE);
}

// A 16 by 16 glyph, a 40 by 13 caption and a client height of 20 give 63 by 20. The client height
// takes part, so RecalcSize never makes the button lower.
wxSize CGuiToolButton::GetButtonSize() const {
  int iconWidth = 0, iconHeight = 0;
  if (images_ != nullptr) ImageList_GetIconSize(images_, &iconWidth, &iconHeight);
  wxSize caption(0, 0);
  if (!caption_.empty()) caption = GetTextExtent(wxString::FromUTF8(caption_));
  const int height = std::max({iconHeight, caption.y, GetClientSize().y});
  return wxSize(caption.x + iconWidth + 7, height);
}

void CGuiToolButton::RecalcSize() { SetSize(GetButtonSize()); }

bool CGuiToolButton::CursorInside() const {
  return wxRect(GetScreenPosition(), GetSize()).Contains(wxGetMousePosition());
}

// SendMessage returns only after the parent has handled the command, so that handler runs inside
// the caller's mouse or timer event.
void CGuiToolButton::SendCommand() {
  SendMessage(WindowHandleOf(GetParent()), WM_COMMAND, static_cast<WPARAM>(command_), static_cast<LPARAM>(handle_));
}

// Called on every pointer move; the hovered_ test keeps the timer from being restarted each time.
// Under an inactive or disabled top-level window, as behind a modal dialog, the button stays
// unlit.
void CGuiToolButton::Hover() {
  auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this));
  if (hovered_ || top == nullptr || !top->IsActive() || !top->IsEnabled()) return;
  hovered_ = true;
  hoverTimer_.Start(kHoverTick);
  InvalidateRect(handle_, nullptr, FALSE);
}

void CGuiToolButton::HoverTick() {
  if (!hovered_ || CursorInside()) return;
  hovered_ = false;
  hoverTimer_.Stop();
  const wxRect area = GetRect();
  GetParent()->Refresh(true, &area);
  InvalidateRect(handle_, nullptr, FALSE);
}

// Capture brings the button-up here even after the pointer has left, so pressed_ and the repeat
// timer are reset.
void CGuiToolButton::Press() {
  if (!IsEnabled()) return;
  pressed_ = true;
  if (!HasCapture()) CaptureMouse();
  OnPress();
  InvalidateRect(handle_, nullptr, FALSE);
}

// A press at (5, 5) let go at (20, 5) on a 16-pixel-wide button sends nothing. The command goes
// last, so the parent's handler finds pressed_ cleared and the repeat stopped.
void CGuiToolButton::Release(wxPoint at) {
  if (HasCapture()) ReleaseMouse();
  // Where the button went up, not where the pointer is by the time a busy program reads it: a
  // click followed at once by a move elsewhere still counts.
  const bool clicked = pressed_ && GetClientRect().Contains(at) && IsEnabled();
  pressed_ = false;
  OnRelease();
  InvalidateRect(handle_, nullptr, FALSE);
  if (clicked) SendCommand();
}

void CGuiToolButton::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(handle_, &paint);
  if (dc == nullptr) return;
  DrawItem(dc);
  EndPaint(handle_, &paint);
}

void CGuiToolButton::DrawItem(HDC dc) {
  RECT area;
  platform::GetClientRect(handle_, &area);
  const bool office = style_ == kOfficeColourStyle;
  const bool lit = pressed_ || hovered_;
  if (pressed_) {
    FillInColour(dc, area, office ? kOfficePressed : GetPressedColour());
  } else if (hovered_) {
    FillInColour(dc, area, office ? kOfficeHover : GetHoverColour());
  } else if (office && flat_) {
    FillInColour(dc, area, background_);
  } else if (office) {
    CGradient gradient(area.right, area.bottom);
    gradient.PrepareOfficeLight(dc, style_, GetLightFaceColour());
    gradient.Draw(dc, 0, 0, 0, 0, area.right, area.bottom, SRCCOPY);
  } else {
    FillInColour(dc, area, background_);
  }
  if (lit) {
    FrameInColour(dc, area, GetThemeProbeColour());
    area = RECT{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
  }
  int iconWidth = 0, iconHeight = 0;
  if (images_ != nullptr && image_ >= 0) ImageList_GetIconSize(images_, &iconWidth, &iconHeight);
  if (iconWidth > 2) {
    int y = (area.bottom - iconHeight - area.top) / 2 + (frame_ ? 1 : 0);
    int x = 2;
    // With x at 2, the shadow lands at 3 and the glyph at 1, two pixels apart both across and
    // down.
    if (hovered_ && !pressed_ && frame_ && IsEnabled()) {
      // Lifted out of its shadow while hovered.
      ImageList_DrawEx(images_, image_, dc, x + 1, y + 1, 0, 0, CLR_NONE, GetSysColor(COLOR_BTNSHADOW),
                       ILD_TRANSPARENT | ILD_BLEND50);
      --x;
      --y;
    }
    // Without a disabled list, a disabled button's ordinary glyph is blended with the button face
    // colour to look greyed.
    if (!IsEnabled() && disabledImages_ != nullptr) {
      ImageList_Draw(disabledImages_, image_, dc, x, y, ILD_TRANSPARENT);
    } else if (hovered_ && hotImages_ != nullptr) {
      ImageList_Draw(hotImages_, image_, dc, x, y, ILD_TRANSPARENT);
    } else {
      ImageList_DrawEx(images_, image_, dc, x, y, 0, 0, CLR_NONE, GetSysColor(COLOR_BTNFACE),
                       IsEnabled() ? ILD_TRANSPARENT : ILD_TRANSPARENT | ILD_BLEND50);
    }
  }
  if (!caption_.empty()) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsEnabled() ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT));
    RECT text{area.left + iconWidth + 8, area.top, area.right, area.bottom};
    DrawText(dc, caption_.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER);
  }
}

// This handler is bound after the base's, so wx calls it first, and Skip hands hover ticks down to
// the base. Held for 120 ms, the button sends at about 50 and 100 ms and once more on release; a
// click shorter than one tick sends only the release's command. Once the pointer is found outside,
// the repeat stays off until the next press.
GuiTabbedButton::GuiTabbedButton(wxWindow* parent, int command, const std::string& toolTip)
    : CGuiToolButton(parent, command, toolTip) {
  repeatTimer_.SetOwner(this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent& event) {
    if (event.GetTimer().GetId() != repeatTimer_.GetId()) {
      event.Skip();
      return;
    }
    if (!CursorInside()) {
      repeatTimer_.Stop();
    } else if (IsEnabled()) {
      SendCommand();
    }
  });
}

void GuiTabbedButton::OnPress() {
  if (!repeatTimer_.IsRunning()) repeatTimer_.Start(kRepeatDelay);
}

void GuiTabbedButton::OnRelease() { repeatTimer_.Stop(); }

}  // namespace harrowg9
