/*
 * Hosts a TreeList control in a wx window by translating in both directions. wx mouse, key, focus
 * and scroll events become window messages sent to the window's own handle, where a handler for
 * each routed message passes them to TreeListWndProc and then brings the header up to date. The
 * control calls back through TreeListWindow for repainting, scroll bars, tips and the editor, and
 * its notifications go on to the parent's handle. The header reads its columns afresh from the
 * control whenever it needs them, and the tip sends its mouse input back to the control. The
 * control must exist before input is bound, and it is destroyed before the rest of the window.
 */
#include "controls/gui/tree_list_window.h"

#include <wx/app.h>
#include <wx/popupwin.h>
#include <wx/thread.h>

#include <algorithm>
#include <cassert>
#include <string>

#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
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

// The header's child id, which its notifications carry.
constexpr UINT_PTR kHeaderId = 1;
// The tooltip's room left of its text, and above and below it.
constexpr int kTipPadding = 2;
// How near a divider a press starts dragging it.
constexpr int kDividerGrip = 4;
// The mouse's window messages run from WM_MOUSEMOVE to here.
constexpr UINT kLastMouseMessage = 0x020D;

// Each coordinate is cut to 16 bits before packing, so a negative x cannot spill into y: x = -1, y
// = 2 gives 0x0002FFFF. Whoever unpacks it must read both halves as signed 16-bit values, as the
// tip's handler does.
LPARAM PointParam(int x, int y) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                             static_cast<std::uint16_t>(x));
}

WPARAM MouseKeys(const wxMouseEvent& event) {
  WPARAM keys = 0;
  if (event.LeftIsDown()) keys |= MK_LBUTTON;
  if (event.RightIsDown()) keys |= MK_RBUTTON;
  if (event.ShiftDown()) keys |= MK_SHIFT;
  if (event.ControlDown()) keys |= MK_CONTROL;
  return keys;
}

// The virtual key of a wx key code; 0 for keys the control does not know.
WPARAM VirtualKey(int code) {
  // Letters and digits need no table, since their virtual key codes equal the upper-case
  // characters.
  switch (code) {
    case WXK_BACK: return VK_BACK;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return VK_RETURN;
    case WXK_ESCAPE: return VK_ESCAPE;
    case WXK_SPACE: return VK_SPACE;
    case WXK_PAGEUP: return VK_PRIOR;
    case WXK_PAGEDOWN: return VK_NEXT;
    case WXK_END: return VK_END;
    case WXK_HOME: return VK_HOME;
    case WXK_LEFT: return VK_LEFT;
    case WXK_UP: return VK_UP;
    case WXK_RIGHT: return VK_RIGHT;
    case WXK_DOWN: return VK_DOWN;
    default:
      if (code >= 'A' && code <= 'Z') return static_cast<WPARAM>(code);
      if (code >= '0' && code <= '9') return static_cast<WPARAM>(code);
      return 0;
  }
}

}  // namespace

// The header above the columns: paints the header's items and turns presses, drags and double
// clicks into the HDN_* records the control takes.
class TreeListHeaderWindow final : public wxWindow {
 public:
  TreeListHeaderWindow(wxWindow* owner, TreeList& control)
      : wxWindow(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), control_(control) {
    ShowWindowSurface(this);
    handle_ = WindowHandleOf(this);
    SetWindowMessageHandler(this, WM_PAINT, [this](WPARAM, LPARAM) {
      Paint();
      return 0;
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { Press(event.GetX()); });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) { DoubleClick(event.GetX()); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { Drag(event.GetX(), event.LeftIsDown()); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) { Release(event.GetX()); });
    // A lost capture drops the drag without sending HDN_ENDTRACK. wx expects any window that
    // captures the mouse to handle this event.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { tracking_ = -1; });
  }

  // Follows the header's place in the control and shows its items again.
  void Follow() {
    const TreeListHeader* header = control_.Header();
    const int height = header != nullptr ? control_.State().headerHeight : 0;
    const wxSize client = GetParent()->GetClientSize();
    if (height <= 0) {
      if (IsShown()) Hide();
      return;
    }
    // Follow runs after every routed message, so the size is set only when it differs, which
    // spares needless layout and size events.
    if (GetSize() != wxSize(client.x, height)) SetSize(0, 0, client.x, height);
    if (!IsShown()) Show();
    InvalidateRect(handle_, nullptr, FALSE);
  }

 private:
  struct Column {
    int left = 0;
    int right = 0;
    std::string text;
    int format = 0;
  };

  // Turns the items' widths into edges by adding them up from the header's own left. With a left
  // of -20 and widths 100 and 50, the columns run from -20 to 80 and from 80 to 130. Without a
  // header the list is empty, so the hit tests return -1.
  std::vector<Column> Columns() const {
    std::vector<Column> columns;
    const TreeListHeader* header = control_.Header();
    if (header == nullptr) return columns;
    const HWND handle = header->Handle();
    const int count = static_cast<int>(SendMessage(handle, HDM_GETITEMCOUNT, 0, 0));
    int x = header->Position().left;
    for (int index = 0; index < count; ++index) {
      // The buffer is zeroed so that the text reads as empty if the header writes nothing;
      // cchTextMax tells it how much room there is.
      char text[260] = {};
      HDITEM fields;
      fields.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
      fields.pszText = text;
      fields.cchTextMax = sizeof text;
      SendMessage(handle, HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&fields));
      columns.push_back(Column{x, x + fields.cxy, text, fields.fmt});
      x += fields.cxy;
    }
    return columns;
  }

  void Paint() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(handle_, &paint);
    if (dc == nullptr) return;
    RECT client;
    platform::GetClientRect(handle_, &client);
    const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &client, face);
    SelectObject(dc, reinterpret_cast<HFONT>(control_.State().font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    // The previous pen is kept because GDI cannot properly delete a pen while it is selected: it
    // goes back into the context before DeleteObject.
    const HGDIOBJ previous = SelectObject(dc, shadow);
    MoveToEx(dc, client.left, client.bottom - 1, nullptr);
    LineTo(dc, client.right, client.bottom - 1);
    for (const Column& column : Columns()) {
      RECT text{column.left + 6, client.top, column.right - 6, client.bottom - 1};
      UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
      if ((column.format & HDF_JUSTIFYMASK) == LVCFMT_CENTER) format |= DT_CENTER;
      if ((column.format & HDF_JUSTIFYMASK) == LVCFMT_RIGHT) format |= DT_RIGHT;
      // Six pixels stay free on either side, so a column of 12 pixels or less has no room for text
      // and draws only its divider.
      if (text.left < text.right) DrawText(dc, column.text.c_str(), -1, &text, format);
      MoveToEx(dc, column.right - 1, client.top + 2, nullptr);
      LineTo(dc, column.right - 1, client.bottom - 3);
    }
    SelectObject(dc, previous);
    DeleteObject(shadow);
    EndPaint(handle_, &paint);
  }

  // The column whose right divider lies under x, or -1.
  int DividerAt(int x) const {
    const std::vector<Column> columns = Columns();
    // Searches from the right so that a column of zero width can be opened again. If columns 0 and
    // 1 both end at 100, a press at 102 finds column 1, the collapsed one.
    for (int index = static_cast<int>(columns.size()) - 1; index >= 0; --index)
      if (std::abs(x - columns[index].right) <= kDividerGrip) return index;
    return -1;
  }
  int ColumnAt(int x) const {
    const std::vector<Column> columns = Columns();
    // The right edge belongs to the next column, so neighbours never both match and a column of
    // zero width is never hit.
    for (std::size_t index = 0; index < columns.size(); ++index)
      if (x >= columns[index].left && x < columns[index].right) return static_cast<int>(index);
    return -1;
  }

  // Calls the control's procedure directly and returns its answer. The FollowHeader of the routed
  // messages does not run on this path, so the drag and double-click handlers call Follow
  // themselves. The record and the fields live on the stack and are valid only during the call.
  LRESULT Tell(UINT code, int column, HDITEM* fields = nullptr) {
    NMHEADER notice;
    notice.hdr.hwndFrom = control_.Header() != nullptr ? control_.Header()->Handle() : 0;
    notice.hdr.idFrom = kHeaderId;
    notice.hdr.code = code;
    notice.iItem = column;
    notice.pitem = fields;
    return control_.TreeListWndProc(WM_NOTIFY, kHeaderId, reinterpret_cast<LPARAM>(&notice));
  }

  void Press(int x) {
    const int divider = DividerAt(x);
    if (divider >= 0) {
      // A non-zero answer refuses the drag, and the press then does nothing.
      if (Tell(HDN_BEGINTRACK, divider) != 0) return;
      tracking_ = divider;
      // For a column from 40 to 140 gripped at 143, trackLeft_ becomes 43. Moving to 163 then
      // gives a width of 120, the old 100 plus the 20 moved, with no jump of 3 at the start.
      const Column column = Columns()[static_cast<std::size_t>(divider)];
      // The divider follows the pointer from where it was gripped.
      trackLeft_ = column.left + x - column.right;
      CaptureMouse();
      return;
    }
    pressed_ = ColumnAt(x);
  }
  void Drag(int x, bool held) {
    // With no drag under way, a move only picks the cursor that shows whether a press here would
    // grip a divider.
    if (tracking_ < 0) {
      SetCursor(wxCursor(DividerAt(x) >= 0 ? wxCURSOR_SIZEWE : wxCURSOR_ARROW));
      return;
    }
    if (!held) return;
    HDITEM fields;
    fields.mask = HDI_WIDTH;
    // Dragging past the column's left edge stops at zero, so no negative width is ever sent.
    fields.cxy = std::max(x - trackLeft_, 0);
    Tell(HDN_TRACK, tracking_, &fields);
    Follow();
  }
  void Release(int x) {
    if (tracking_ >= 0) {
      HDITEM fields;
      fields.mask = HDI_WIDTH;
      fields.cxy = std::max(x - trackLeft_, 0);
      // The drag is closed before the capture is released and the control is told, so an event
      // that arrives during either finds no drag in progress.
      const int column = tracking_;
      tracking_ = -1;
      if (HasCapture()) ReleaseMouse();
      Tell(HDN_ENDTRACK, column, &fields);
      Follow();
      return;
    }
    // A click counts only when press and release fall in the same column; pressing in one and
    // releasing in another sends nothing.
    if (pressed_ >= 0 && pressed_ == ColumnAt(x)) Tell(HDN_ITEMCLICK, pressed_);
    pressed_ = -1;
  }
  void DoubleClick(int x) {
    const int divider = DividerAt(x);
    if (divider >= 0) {
      Tell(HDN_DIVIDERDBLCLICK, divider);
    } else if (const int column = ColumnAt(x); column >= 0) {
      Tell(HDN_ITEMDBLCLICK, column);
    }
    Follow();
  }

  TreeList& control_;
  HWND handle_ = 0;
  // The column whose divider is being dragged, or -1. While it is set, a release ends the drag
  // instead of making a click.
  int tracking_ = -1;
  // The x from which the dragged column's width is measured: its left edge shifted by the grip's
  // offset from the divider.
  int trackLeft_ = 0;
  int pressed_ = -1;
};

// The tracking tooltip: a pop-up that shows the whole text in the control's font, laid exactly
// over the cut text. Its own procedure hands the mouse through to the control and the focus back
// to the window that had it.
class TreeListTipWindow final : public wxPopupWindow {
 public:
  explicit TreeListTipWindow(TreeListControlWindow& owner) : wxPopupWindow(&owner, wxBORDER_NONE), owner_(owner) {
    ShowWindowSurface(this);
    handle_ = WindowHandleOf(this);
    SetWindowMessageHandler(this, WM_PAINT, [this](WPARAM, LPARAM) {
      Paint();
      return 0;
    });
    SetWindowMessageHandler(this, WM_SETFOCUS, [](WPARAM previous, LPARAM) {
      // The message's wParam names the window that just lost the focus, which gets it straight
      // back. If it is no wx window, nothing is done.
      if (wxWindow* back = WindowFromHandle(static_cast<HWND>(previous))) back->SetFocus();
      return 0;
    });
    // Registers one handler for each mouse message in the range. Each moves the point from the
    // tip's coordinates through the screen's into the owner's, so the control sees the mouse as if
    // the tip were not there. A point (5, 3) in a tip lying at (30, 50) arrives as (35, 53).
    for (UINT message = WM_MOUSEMOVE; message <= kLastMouseMessage; ++message) {
      SetWindowMessageHandler(this, message, [this, message](WPARAM wParam, LPARAM lParam) {
        const auto point = static_cast<std::uintptr_t>(lParam);
        const wxPoint screen = ClientToScreen(
            wxPoint(static_cast<std::int16_t>(LOWORD(point)), static_cast<std::int16_t>(HIWORD(point))));
        const wxPoint client = owner_.ScreenToClient(screen);
        return SendMessage(owner_.Handle(), message, wParam, PointParam(client.x, client.y));
      });
    }
    // wx's focus event is turned into the message, so the handler above is the one place that
    // gives the focus back.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
      wxWindow* previous = event.GetWindow();
      SendMessage(handle_, WM_SETFOCUS, previous != nullptr ? static_cast<WPARAM>(WindowHandleOf(previous)) : 0, 0);
    });
    // Builds a wx handler for one message. It sends the tip's own coordinates to the tip's own
    // handle; the message handlers above do the conversion, so it must not be done here too.
    const auto forward = [this](UINT message) {
      return [this, message](wxMouseEvent& event) {
        SendMessage(handle_, message, MouseKeys(event), PointParam(event.GetX(), event.GetY()));
      };
    };
    Bind(wxEVT_MOTION, forward(WM_MOUSEMOVE));
    Bind(wxEVT_LEFT_DOWN, forward(WM_LBUTTONDOWN));
    Bind(wxEVT_LEFT_UP, forward(WM_LBUTTONUP));
    Bind(wxEVT_LEFT_DCLICK, forward(WM_LBUTTONDBLCLK));
    Bind(wxEVT_RIGHT_DOWN, forward(WM_RBUTTONDOWN));
    Bind(wxEVT_RIGHT_UP, forward(WM_RBUTTONUP));
  }

  // This overload hides the base class's Show, hence the qualified call at the end. The text is
  // copied, but the font is only borrowed and must stay valid while the tip can be painted.
  void Show(const std::string& text, wxPoint screen, HFONT font, int width, int height) {
    text_ = text;
    font_ = font;
    SetSize(screen.x, screen.y, width, height);
    InvalidateRect(handle_, nullptr, FALSE);
    wxPopupWindow::Show();
  }

 private:
  void Paint() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(handle_, &paint);
    if (dc == nullptr) return;
    RECT client;
    platform::GetClientRect(handle_, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    // Text starts kTipPadding from the left, the same amount ShowTip takes off the window's
    // position, so the two must change together.
    RECT area{kTipPadding, 0, client.right, client.bottom};
    DrawText(dc, text_.data(), static_cast<int>(text_.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    EndPaint(handle_, &paint);
  }

  TreeListControlWindow& owner_;
  HWND handle_ = 0;
  std::string text_;
  HFONT font_ = nullptr;
};

TreeListControlWindow::TreeListControlWindow(wxWindow* parentWindow, DWORD style, const RECT& rect, UINT id)
    : wxWindow(parentWindow, wxID_ANY, wxPoint(rect.left, rect.top),
               wxSize(rect.right - rect.left, rect.bottom - rect.top),
               wxBORDER_SUNKEN | wxWANTS_CHARS | wxVSCROLL | wxHSCROLL | wxALWAYS_SHOW_SB) {
  assert(wxIsMainThread() && "windows only on the main thread");
  handle_ = WindowHandleOf(this);
  parentHandle_ = WindowHandleOf(parentWindow);
  // The two interfaces are private bases, so the conversion is possible only inside the class.
  // make_unique could not do it from the raw pointer, and the references are therefore made here.
  TreeListParent& parent = *this;
  TreeListWindow& shownIn = *this;
  // Made in the body, when the measurer and the editor already exist, because the control is given
  // this window to call back into.
  control_ = std::make_unique<TreeList>(handle_, id, style, parent, measurer_, &shownIn);
  ShowWindowSurface(this);
  // The control's own messages and the window messages it answers.
  const auto route = [this](UINT message) {
    SetWindowMessageHandler(this, message, [this, message](WPARAM wParam, LPARAM lParam) {
      // Children may still speak while the window goes.
      if (!control_) return LRESULT{0};
      // Any message may change the columns, the font or the header's height, so the header is
      // brought up to date after each one, before the answer goes back.
      const LRESULT answer = control_->TreeListWndProc(message, wParam, lParam);
      FollowHeader();
      return answer;
    });
  };
  // Both ends are included, so this routes 96 messages.
  for (UINT message = 0x1100; message <= 0x115F; ++message) route(message);
  for (UINT message : std::initializer_list<UINT>{WM_PAINT, WM_SETFONT, WM_NOTIFY, WM_STYLECHANGED, WM_GETDLGCODE, WM_ENABLE,
                       WM_SYSCOLORCHANGE, WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_MOUSEMOVE, WM_LBUTTONDOWN,
                       WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK,
                       WM_MOUSEWHEEL, WM_HSCROLL, WM_VSCROLL, WM_SETFOCUS, WM_KILLFOCUS, WM_TIMER, WM_COMMAND,
                       WM_CUT, WM_COPY, WM_PASTE})
    route(message);
  // Made after the control, since it keeps a reference to it. As a child window it is deleted by
  // wx, and it stays hidden until Follow finds a height for it.
  header_ = new TreeListHeaderWindow(this, *control_);
  header_->Hide();
  const wxSize client = GetClientSize();
  // The size handler is not bound yet, so the control gets its first size by hand.
  control_->Resize(client.x, client.y);
  // Bound only now because the size handler uses control_ without testing it.
  BindInput();
  FollowHeader();
}

TreeListControlWindow::~TreeListControlWindow() {
  // Deleting the items notifies the parent, which may still ask the window.
  control_.reset();
}

// Apart from resizing, the events are sent to the window's own handle rather than to the control
// directly. They so pass through the routed handlers, with their test for a missing control and
// their update of the header.
void TreeListControlWindow::BindInput() {
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    const wxSize client = GetClientSize();
    control_->Resize(client.x, client.y);
    FollowHeader();
    event.Skip();
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { SendMouse(WM_LBUTTONDOWN, event); });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) { SendMouse(WM_LBUTTONUP, event); });
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) { SendMouse(WM_LBUTTONDBLCLK, event); });
  Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) { SendMouse(WM_RBUTTONDOWN, event); });
  Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) { SendMouse(WM_RBUTTONUP, event); });
  Bind(wxEVT_RIGHT_DCLICK, [this](wxMouseEvent& event) { SendMouse(WM_RBUTTONDBLCLK, event); });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { SendMouse(WM_MOUSEMOVE, event); });
  // Entering counts as a move, so the control learns the position before the mouse moves again.
  Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) { SendMouse(WM_MOUSEMOVE, event); });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
    // Onto the tooltip, which lies over the control, is no leaving.
    const wxPoint mouse = wxGetMousePosition();
    // The leave event also comes when the mouse passes onto a child such as the header, so the
    // position on the screen decides and not the event alone.
    const TreeListTipWindow* tip = ShownTip();
    if (GetScreenRect().Contains(mouse) || (tip != nullptr && tip->IsShown() && tip->GetScreenRect().Contains(mouse)))
      return;
    // The point (-1, -1) lies outside the client area, which is how the control is told that the
    // mouse has gone.
    SendMessage(handle_, WM_MOUSEMOVE, MouseKeys(event), PointParam(-1, -1));
  });
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
    // The rotation goes into the high word as a signed 16-bit value: -120 becomes 0xFF88. The cast
    // to 16 bits first keeps the sign from filling the bits above.
    const int delta = event.GetWheelRotation();
    SendMessage(handle_, event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL ? WM_MOUSEWHEEL : WM_HSCROLL,
                (static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16) | MouseKeys(event),
                PointParam(event.GetX(), event.GetY()));
  });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { OnKeyDown(event); });
  Bind(wxEVT_CHAR, [this](wxKeyEvent& event) {
    const int character = event.GetUnicodeKey();
    // Control characters such as Tab, and characters beyond 255, are left to wx.
    if (character >= 32 && character < 256) {
      SendMessage(handle_, WM_CHAR, static_cast<WPARAM>(character), 1);
    } else {
      event.Skip();
    }
  });
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    SendMessage(handle_, WM_SETFOCUS, 0, 0);
    // Focus events must be skipped so that wx can do its own focus handling as well.
    event.Skip();
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    SendMessage(handle_, WM_KILLFOCUS, 0, 0);
    event.Skip();
  });
  for (const auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                          wxEVT_SCROLLWIN_THUMBRELEASE}) {
    Bind(type, [this](wxScrollWinEvent& event) {
      OnScroll(event, event.GetOrientation() == wxHORIZONTAL ? SB_HORZ : SB_VERT);
    });
  }
}

void TreeListControlWindow::SendMouse(UINT message, const wxMouseEvent& event) {
  SendMessage(handle_, message, MouseKeys(event), PointParam(event.GetX(), event.GetY()));
}

// Gives the tip even while it is hidden, so callers that care test IsShown. It is null once the
// control is gone, or when the control's tooltip handle names no window of this type.
TreeListTipWindow* TreeListControlWindow::ShownTip() const {
  return control_ ? dynamic_cast<TreeListTipWindow*>(WindowFromHandle(control_->State().tooltip)) : nullptr;
}

// The tip is a child of this window, so wx deletes it; the control gets just the handle, through
// which ShownTip finds it again.
HWND TreeListControlWindow::CreateTipWindow() { return WindowHandleOf(new TreeListTipWindow(*this)); }

void TreeListControlWindow::ShowTip(const std::string& text, POINT at, FontHandle font) {
  TreeListTipWindow* tip = ShownTip();
  if (tip == nullptr) return;
  const TreeListState& state = control_->State();
  const int width = measurer_.TextWidth(font, text) + 2 * kTipPadding + 2;
  // A text height of 16 makes a tip 20 high. Over a row of 18 it is placed at (18 - 20) / 2 = -1,
  // one pixel above the row, so that both have the same centre line.
  const int height = state.textHeight + 2 * kTipPadding;
  // The tip's text lands where the control drew the cut one.
  const wxPoint screen = ClientToScreen(wxPoint(at.x + 4 + state.fixedPitchMask - kTipPadding,
                                                at.y + (state.itemHeight - height) / 2));
  tip->Show(text, screen, reinterpret_cast<HFONT>(font), width, height);
}

void TreeListControlWindow::HideTip() {
  if (TreeListTipWindow* tip = ShownTip()) tip->Hide();
}

HWND TreeListControlWindow::CreateEditor(int kind) { return editor_.Create(kind); }

void TreeListControlWindow::ShowEditor(const RECT& place, FontHandle font, const std::string& text,
                                       const std::vector<std::string>& choices, int selected) {
  editor_.Show(place, font, text, choices, selected);
}

void TreeListControlWindow::HideEditor() { editor_.Hide(); }

std::string TreeListControlWindow::EditorText() { return editor_.Text(); }

int TreeListControlWindow::EditorChoice() { return editor_.Choice(); }

void TreeListControlWindow::PassToEditor(UINT message, WPARAM wParam) { editor_.Pass(message, wParam); }

void TreeListControlWindow::OnKeyDown(wxKeyEvent& event) {
  const WPARAM key = VirtualKey(event.GetKeyCode());
  if (key == 0 || (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    // Letters and digits come as characters.
    event.Skip();
    // Skipping matters: wx produces the character event only for a key press that was left
    // unhandled.
    return;
  }
  // The modifiers are held only while the message is sent. SendMessage returns after the control
  // has finished, so its KeyHeld questions all fall within that time.
  shiftHeld_ = event.ShiftDown();
  controlHeld_ = event.ControlDown();
  SendMessage(handle_, WM_KEYDOWN, key, 1);
  shiftHeld_ = controlHeld_ = false;
  // The space also types a character, which the control ignores below '0'.
  if (key == VK_SPACE) event.Skip();
}

void TreeListControlWindow::OnScroll(wxScrollWinEvent& event, int bar) {
  const wxEventType type = event.GetEventType();
  // Remains for the thumb's release and for top and bottom, which are sent as a jump to a
  // position.
  WORD code = SB_THUMBPOSITION;
  if (type == wxEVT_SCROLLWIN_LINEUP) code = SB_LINEUP;
  if (type == wxEVT_SCROLLWIN_LINEDOWN) code = SB_LINEDOWN;
  if (type == wxEVT_SCROLLWIN_PAGEUP) code = SB_PAGEUP;
  if (type == wxEVT_SCROLLWIN_PAGEDOWN) code = SB_PAGEDOWN;
  if (type == wxEVT_SCROLLWIN_THUMBTRACK) code = SB_THUMBTRACK;
  int position = event.GetPosition();
  if (type == wxEVT_SCROLLWIN_TOP) position = 0;
  if (type == wxEVT_SCROLLWIN_BOTTOM) position = GetScrollRange(bar == SB_HORZ ? wxHORIZONTAL : wxVERTICAL);
  // The high word carries the low 16 bits of the position: 300 with SB_THUMBTRACK, which is 5,
  // gives 0x012C0005.
  const WPARAM wParam = (static_cast<WPARAM>(static_cast<std::uint16_t>(position)) << 16) | code;
  SendMessage(handle_, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, wParam, 0);
}

void TreeListControlWindow::FollowHeader() {
  // The header is still null while the constructor sets up the control, and messages may already
  // arrive then.
  if (header_ != nullptr) header_->Follow();
}

void TreeListControlWindow::Invalidate(const RECT& area) { InvalidateRect(handle_, &area, FALSE); }

void TreeListControlWindow::SetScrollBar(int bar, int maximum, int page, int position) {
  // The scroll bar changes the client size; the resize it causes comes back as an event.
  CallAfter([this, bar, maximum, page, position] {
    // The control gives the last position, which counts as part of the range, while wx takes a
    // number of units: a maximum of 99 becomes a range of 100, and -1 becomes 0.
    wxWindow::SetScrollbar(bar == SB_HORZ ? wxHORIZONTAL : wxVERTICAL, position, std::max(page, 0),
                           std::max(maximum + 1, 0));
  });
}

// Answers from the flags OnKeyDown sets, not from the keyboard. Outside a key press it is false
// even when the key is down; mouse messages carry the modifiers in their wParam instead.
bool TreeListControlWindow::KeyHeld(WPARAM key) {
  if (key == VK_SHIFT) return shiftHeld_;
  if (key == VK_CONTROL) return controlHeld_;
  return false;
}

void TreeListControlWindow::TakeFocus() { SetFocus(); }

LRESULT TreeListControlWindow::OnNotify(WPARAM controlId, NMHDR* record) {
  // The parent's answer goes back to the control, and without a parent handle the answer is 0. The
  // record is only lent for the length of the call.
  return parentHandle_ != 0 ? SendMessage(parentHandle_, WM_NOTIFY, controlId, reinterpret_cast<LPARAM>(record)) : 0;
}

HWND MakeTreeListWindow(DWORD style, const RECT& rect, HWND parent, UINT id) {
  wxWindow* parentWindow = WindowFromHandle(parent);
  if (parentWindow == nullptr) return 0;
  // The parent window owns the new one and deletes it, so the caller gets a handle and nothing to
  // free.
  auto* window = new TreeListControlWindow(parentWindow, style, rect, id);
  return window->Handle();
}

}  // namespace harrowg9
