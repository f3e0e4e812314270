/*
 * Draws and runs the child windows of a task dialog: texts, texts with links, icons, a progress
 * bar, buttons and command links. The base class turns WM_PAINT into a call to the virtual Paint,
 * and for focusable controls it turns mouse and key events into Click. Click hands the designed id
 * to the callback in the shared struct, so a control does not need to know which dialog it stands
 * in. Setters store a value and invalidate the window; the drawing itself happens later, in Paint.
 * Fonts and keyboard-cue flags are read from the shared struct at paint time, so whoever changes a
 * flag must also repaint the controls.
 */
#include "controls/gui/task_dialog_controls.h"

#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/frame_control.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/icons.h"
#include "platform/draw/text_output.h"
#include "platform/draw/window_dc.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/window_surface_display.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr COLORREF kLinkBlue = RGB(0, 51, 153);
constexpr COLORREF kLinkHotBlue = RGB(7, 74, 229);
constexpr COLORREF kHyperlink = RGB(0, 102, 204);
constexpr COLORREF kButtonFace = RGB(225, 225, 225), kButtonHot = RGB(229, 241, 251),
                   kButtonPressed = RGB(204, 228, 247), kButtonBorder = RGB(173, 173, 173),
                   kButtonDefaultBorder = RGB(0, 120, 215);

// Insets a rectangle on both sides, so the width falls by twice dx: {0, 0, 100, 20} shrunk by 3
// and 3 gives {3, 3, 97, 17}.
RECT Shrunk(RECT rect, int dx, int dy) {
  return RECT{rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
}

}  // namespace

// The right and bottom edges are exclusive, as FillRect defines them, so a rectangle from row 14
// to row 15 is one pixel high. The brush is made and deleted within the call, so the caller has
// nothing to release.
void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  const HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

TaskDialogControl::TaskDialogControl(wxWindow* parent, int designedId, const RECT& rect, TaskDialogPaintShared& shared,
                                     bool focusable)
    : wxWindow(parent, WxIdFromDesigned(designedId), wxPoint(rect.left, rect.top),
               wxSize(rect.right - rect.left, rect.bottom - rect.top), wxBORDER_NONE | wxWANTS_CHARS),
      shared_(shared),
      designedId_(designedId),
      focusable_(focusable) {
  ShowWindowSurface(this);
  // Paint is pure virtual in this class, so this handler must not run before the derived
  // constructor has finished. A null context ends the call with nothing drawn and without
  // EndPaint, since no painting was begun.
  SetWindowMessageHandler(this, WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(Handle(), &paint);
    if (!dc) return 0;
    RECT client;
    platform::GetClientRect(Handle(), &client);
    Paint(dc, client);
    EndPaint(Handle(), &paint);
    return 0;
  });
  // Texts, icons and the progress bar pass false here and get none of these handlers; a link text
  // binds its own mouse handler instead.
  if (focusable_) {
    Bind(wxEVT_LEFT_DOWN, &TaskDialogControl::OnMouseDown, this);
    // A second quick press arrives as a double click and not as another button-down. With the same
    // handler bound to both, rapid clicking counts each press.
    Bind(wxEVT_LEFT_DCLICK, &TaskDialogControl::OnMouseDown, this);
    Bind(wxEVT_LEFT_UP, &TaskDialogControl::OnMouseUp, this);
    Bind(wxEVT_KEY_DOWN, &TaskDialogControl::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) { Repaint(), event.Skip(); });
    // Losing the focus drops a press in progress, so a button release that comes afterwards no
    // longer counts as a click.
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
      pressed_ = false;
      Repaint();
      event.Skip();
    });
  }
}

HWND TaskDialogControl::Handle() const { return WindowHandleOf(const_cast<TaskDialogControl*>(this)); }

// The FALSE skips erasing the background, which works because the Paint methods fill the whole
// client area themselves before drawing on it.
void TaskDialogControl::Repaint() { InvalidateRect(Handle(), nullptr, FALSE); }

// Derived controls update their own state first and then call this, so the callback already sees
// the new state.
void TaskDialogControl::Click() {
  if (shared_.clicked) shared_.clicked(designedId_);
}

UINT TaskDialogControl::PrefixFormat() const { return shared_.showAccelerators ? UINT{0} : UINT{DT_HIDEPREFIX}; }

// The null brush leaves the inside of the rectangle as it was drawn, so this has to come after the
// face and the text. The old pen goes back into the context before the new one is deleted, because
// a GDI object must not be deleted while it is selected.
void TaskDialogControl::DrawFocusRectangle(HDC dc, const RECT& rect) const {
  const HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void TaskDialogControl::OnMouseDown(wxMouseEvent& event) {
  if (!IsEnabled()) return;
  SetFocus();
  pressed_ = true;
  // With the mouse captured, the release reaches this control even when the pointer has left it,
  // so OnMouseUp can always end the press.
  CaptureMouse();
  Repaint();
  event.Skip(false);
}

void TaskDialogControl::OnMouseUp(wxMouseEvent& event) {
  // The capture is given back before Click, since the callback may close the dialog or open
  // another window.
  if (HasCapture()) ReleaseMouse();
  const bool wasPressed = pressed_;
  pressed_ = false;
  Repaint();
  // A click needs both a press that began here and a release inside the client area; dragging off
  // the control before letting go cancels it.
  if (wasPressed && GetClientRect().Contains(event.GetPosition())) Click();
}

void TaskDialogControl::OnKeyDown(wxKeyEvent& event) {
  // Space acts on key down and only without modifiers. The virtual Click is called, so a check box
  // toggles just as it does with the mouse.
  if (event.GetKeyCode() == WXK_SPACE && !event.HasAnyModifiers()) {
    Click();
    return;
  }
  // Other keys are passed on so that the normal key handling, such as moving the focus, still
  // takes place.
  event.Skip();
}

// ---- texts

CXTaskDialogStatic::CXTaskDialogStatic(wxWindow* parent, int designedId, const RECT& rect,
                                       TaskDialogPaintShared& shared, std::string text, HFONT font,
                                       COLORREF textColor, COLORREF background)
    : TaskDialogControl(parent, designedId, rect, shared, false),
      text_(std::move(text)),
      font_(font),
      textColor_(textColor),
      background_(background) {}

void CXTaskDialogStatic::SetText(std::string text) {
  text_ = std::move(text);
  Repaint();
}

void CXTaskDialogStatic::Paint(HDC dc, const RECT& client) {
  FillSolid(dc, client, background_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColor_);
  const HGDIOBJ oldFont = SelectObject(dc, font_);
  RECT box = client;
  // DT_NOPREFIX draws an '&' literally here; only buttons and command links have accelerators. A
  // copy of the client rectangle is passed because DrawText may write to it.
  DrawText(dc, text_.c_str(), -1, &box, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(dc, oldFont);
}

CXTaskDialogLinkStatic::CXTaskDialogLinkStatic(wxWindow* parent, int designedId, const RECT& rect,
                                               TaskDialogPaintShared& shared, std::string text, COLORREF textColor,
                                               COLORREF background,
                                               std::function<void(const std::string& target)> linkClicked)
    : CXTaskDialogStatic(parent, designedId, rect, shared, std::move(text), shared.messageFont, textColor,
                         background),
      linkClicked_(std::move(linkClicked)) {
  // Paint splits again, since SetText replaces text_ without touching the word list. A word's box
  // stays empty until the first paint, so no click can hit a link before it has been drawn.
  Split();
  Bind(wxEVT_LEFT_UP, &CXTaskDialogLinkStatic::OnClick, this);
}

// Words of the text, each inside or outside a link, with the tags taken out.
void CXTaskDialogLinkStatic::Split() {
  words_.clear();
  targets_.clear();
  int link = -1;
  std::string word;
  // Stores the collected letters as one word under the current link index. An empty word is
  // dropped, so several spaces in a row count as one gap.
  auto flush = [&] {
    if (!word.empty()) words_.push_back(Word{word, link, {}});
    word.clear();
  };
  for (std::size_t at = 0; at < text_.size();) {
    // An opening tag without a closing '>' is not taken as a link and stays in the text as plain
    // letters.
    if (text_.compare(at, 8, "<A HREF=") == 0 && text_.find('>', at) != std::string::npos) {
      flush();
      const std::size_t close = text_.find('>', at);
      std::string target = text_.substr(at + 8, close - at - 8);
      // One pair of surrounding quotes is removed: <A HREF="help">Read more</A> gives the target
      // help and the words "Read" and "more", both with link 0. An unquoted target is kept as it
      // is.
      if (target.size() >= 2 && target.front() == '"' && target.back() == '"')
        target = target.substr(1, target.size() - 2);
      targets_.push_back(target);
      link = static_cast<int>(targets_.size()) - 1;
      at = close + 1;
    } else if (text_.compare(at, 4, "</A>") == 0) {
      flush();
      link = -1;
      at += 4;
    } else if (text_[at] == ' ' || text_[at] == '\n') {
      flush();
      // A line feed becomes a word of its own, which Paint recognises and turns into a line break.
      if (text_[at] == '\n') words_.push_back(Word{"\n", -1, {}});
      ++at;
    } else {
      word += text_[at++];
    }
  }
  flush();
}

void CXTaskDialogLinkStatic::Paint(HDC dc, const RECT& client) {
  Split();
  FillSolid(dc, client, background_);
  SetBkMode(dc, TRANSPARENT);
  const HGDIOBJ oldFont = SelectObject(dc, font_);
  SIZE space;
  GetTextExtentPoint32(dc, " ", 1, &space);
  int x = 0, y = 0;
  const int lineHeight = space.cy;
  for (Word& word : words_) {
    if (word.text == "\n") {
      x = 0;
      y += lineHeight;
      continue;
    }
    SIZE size;
    GetTextExtentPoint32(dc, word.text.c_str(), static_cast<int>(word.text.size()), &size);
    // A word that would pass the right edge starts a new line: at x 80 with a width of 30 and an
    // edge at 100, 110 is too far. The x > 0 test keeps a word wider than the control from leaving
    // an empty line above itself.
    if (x > 0 && x + size.cx > client.right) {
      x = 0;
      y += lineHeight;
    }
    // The box is kept for OnClick, which therefore tests against the positions of the last paint.
    word.box = RECT{x, y, x + size.cx, y + lineHeight};
    SetTextColor(dc, word.link >= 0 ? kHyperlink : textColor_);
    TextOut(dc, x, y, word.text.c_str(), static_cast<int>(word.text.size()));
    // The underline is a one-pixel fill near the foot of the line; at a line height of 16 it
    // covers row 14.
    if (word.link >= 0) FillSolid(dc, RECT{x, y + lineHeight - 2, x + size.cx, y + lineHeight - 1}, kHyperlink);
    x += size.cx + space.cx;
  }
  SelectObject(dc, oldFont);
}

void CXTaskDialogLinkStatic::OnClick(wxMouseEvent& event) {
  const wxPoint at = event.GetPosition();
  for (const Word& word : words_) {
    // Right and bottom are exclusive. The gaps between the words of a link belong to no box, so a
    // click there does nothing.
    if (word.link >= 0 && at.x >= word.box.left && at.x < word.box.right && at.y >= word.box.top &&
        at.y < word.box.bottom) {
      if (linkClicked_) linkClicked_(targets_[static_cast<std::size_t>(word.link)]);
      return;
    }
  }
}

// ---- icons

CXTaskDialogIconStatic::CXTaskDialogIconStatic(wxWindow* parent, int designedId, const RECT& rect,
                                               TaskDialogPaintShared& shared, const HICON* icon, bool large,
                                               COLORREF background)
    : TaskDialogControl(parent, designedId, rect, shared, false), icon_(icon), large_(large), background_(background) {}

void CXTaskDialogIconStatic::Paint(HDC dc, const RECT& client) {
  FillSolid(dc, client, background_);
  const int size = large_ ? 32 : 16;
  // The handle is read through the pointer at each paint, so the dialog can swap the icon and
  // needs only to repaint this control. A null handle leaves just the background.
  if (*icon_) DrawIconEx(dc, 0, 0, *icon_, size, size, 0, nullptr, DI_NORMAL);
}

// ---- progress bar

TaskDialogProgressBar::TaskDialogProgressBar(wxWindow* parent, int designedId, const RECT& rect,
                                             TaskDialogPaintShared& shared)
    : TaskDialogControl(parent, designedId, rect, shared, false) {}

void TaskDialogProgressBar::SetRange(int low, int high) {
  low_ = low;
  // An empty or reversed range becomes one unit wide, which keeps the divisor in Paint from being
  // zero: 5 to 5 turns into 5 to 6. The position is then clamped again to the new limits.
  high_ = high > low ? high : low + 1;
  SetPosition(position_);
}

void TaskDialogProgressBar::SetPosition(int position) {
  position_ = position < low_ ? low_ : position > high_ ? high_ : position;
  Repaint();
}

void TaskDialogProgressBar::Paint(HDC dc, const RECT& client) {
  FillSolid(dc, client, RGB(188, 188, 188));
  const RECT inside = Shrunk(client, 1, 1);
  FillSolid(dc, inside, RGB(230, 230, 230));
  // The product is formed in long long so that a wide bar and a large position do not overflow
  // int. With 200 pixels inside, a range of 0 to 100 and position 25, 50 pixels are filled.
  const int filled = static_cast<int>((static_cast<long long>(inside.right - inside.left) * (position_ - low_)) /
                                      (high_ - low_));
  FillSolid(dc, RECT{inside.left, inside.top, inside.left + filled, inside.bottom}, RGB(6, 176, 37));
}

// ---- buttons, check boxes, radio buttons

CXTaskDialogButton::CXTaskDialogButton(wxWindow* parent, int designedId, const RECT& rect,
                                       TaskDialogPaintShared& shared, Kind kind, std::string text,
                                       COLORREF background)
    : TaskDialogControl(parent, designedId, rect, shared, true),
      kind_(kind),
      text_(std::move(text)),
      background_(background) {
  Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) { hot_ = true, Repaint(); });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { hot_ = false, Repaint(); });
}

void CXTaskDialogButton::SetChecked(bool checked) {
  checked_ = checked;
  Repaint();
}

void CXTaskDialogButton::SetDefault(bool isDefault) {
  default_ = isDefault;
  Repaint();
}

void CXTaskDialogButton::SetText(std::string text) {
  text_ = std::move(text);
  Repaint();
}

void CXTaskDialogButton::Click() {
  // The check box flips before the callback runs, because the dialog reads Checked() there. A
  // radio button only sets itself; clearing the others of the group is up to the dialog.
  if (kind_ == Kind::CheckBox) SetChecked(!checked_);
  if (kind_ == Kind::Radio) SetChecked(true);
  TaskDialogControl::Click();
}

void CXTaskDialogButton::Paint(HDC dc, const RECT& client) {
  FillSolid(dc, client, background_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsEnabled() ? RGB(0, 0, 0) : RGB(160, 160, 160));
  const HGDIOBJ oldFont = SelectObject(dc, shared_.messageFont);
  const bool focused = HasFocus();
  if (kind_ == Kind::Push) {
    const COLORREF face = pressed_ ? kButtonPressed : hot_ ? kButtonHot : kButtonFace;
    const HBRUSH brush = CreateSolidBrush(face);
    const HPEN pen = CreatePen(PS_SOLID, 1, (default_ || focused) ? kButtonDefaultBorder : kButtonBorder);
    const HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Rectangle(dc, client.left, client.top, client.right, client.bottom);
    // A default or focused button gets a second outline one pixel further in, making the border
    // two pixels thick. The null brush keeps this second Rectangle from painting over the face.
    if (default_ || focused) {
      SelectObject(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, client.left + 1, client.top + 1, client.right - 1, client.bottom - 1);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    RECT box = client;
    DrawText(dc, text_.c_str(), -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER | PrefixFormat());
    if (focused && shared_.showFocus) DrawFocusRectangle(dc, Shrunk(client, 3, 3));
  } else {
    // The mark is centred vertically: in a control 20 pixels high, a mark of 13 starts at row 3.
    // The text begins 5 pixels after the mark, at column 18.
    const int mark = 13, top = (client.bottom - mark) / 2;
    RECT box{0, top, mark, top + mark};
    if (kind_ == Kind::CheckBox) {
      DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (checked_ ? UINT{DFCS_CHECKED} : UINT{0}));
    } else {
      const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
      const HPEN pen = CreatePen(PS_SOLID, 1, RGB(51, 51, 51));
      const HGDIOBJ oldPen = SelectObject(dc, pen);
      Ellipse(dc, box.left, box.top, box.right, box.bottom);
      if (checked_) {
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        // An inset of 4 on each side leaves a dot 5 pixels across inside the ring of 13.
        Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
      }
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
    }
    RECT text{mark + 5, 0, client.right, client.bottom};
    DrawText(dc, text_.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | PrefixFormat());
    if (focused && shared_.showFocus) {
      // DT_CALCRECT only measures, so the focus rectangle can end just after the text and not at
      // the edge of the control.
      RECT measured = text;
      DrawText(dc, text_.c_str(), -1, &measured, DT_SINGLELINE | DT_CALCRECT | PrefixFormat());
      DrawFocusRectangle(dc, RECT{text.left - 1, client.top, measured.right + 1, client.bottom});
    }
  }
  SelectObject(dc, oldFont);
}

// ---- command links

CXTaskDialogCommandLink::CXTaskDialogCommandLink(wxWindow* parent, int designedId, const RECT& rect,
                                                 TaskDialogPaintShared& shared, std::string text)
    : TaskDialogControl(parent, designedId, rect, shared, true), text_(std::move(text)) {
  // Motion is bound as well as entering, so the link also turns hot when the first event it
  // receives is a move.
  Bind(wxEVT_MOTION, &CXTaskDialogCommandLink::OnEnter, this);
  Bind(wxEVT_ENTER_WINDOW, &CXTaskDialogCommandLink::OnEnter, this);
  Bind(wxEVT_LEAVE_WINDOW, &CXTaskDialogCommandLink::OnLeave, this);
}

CXTaskDialogCommandLink::~CXTaskDialogCommandLink() { DeletePens(); }

// The handles are set to null after deletion, so both Init and the destructor can call this,
// whether or not pens exist.
void CXTaskDialogCommandLink::DeletePens() {
  for (HPEN* pen : {&focusPen_, &normalPen_, &hotPen_}) {
    if (*pen) DeleteObject(*pen);
    *pen = nullptr;
  }
}

bool CXTaskDialogCommandLink::Init(HICON shield, HICON arrow, HICON hotArrow) {
  shield_ = shield;
  arrow_ = arrow;
  hotArrow_ = hotArrow;
  // Old pens go first, so Init may be called again. It sets no picture; the caller does that with
  // SetImage.
  DeletePens();
  focusPen_ = CreatePen(PS_SOLID, 1, RGB(178, 240, 255));
  normalPen_ = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  hotPen_ = CreatePen(PS_SOLID, 1, RGB(198, 198, 198));
  return focusPen_ && normalPen_ && hotPen_;
}

void CXTaskDialogCommandLink::SetImage(HICON image) {
  image_ = image;
  Repaint();
}

void CXTaskDialogCommandLink::OnEnter(wxMouseEvent& event) {
  if (!hot_) {
    hot_ = true;
    // Only the arrow changes: a shield stays.
    if (image_ && image_ == arrow_) image_ = hotArrow_;
    Repaint();
  }
  event.Skip();
}

void CXTaskDialogCommandLink::OnLeave(wxMouseEvent& event) {
  hot_ = false;
  // The null test matters for links without icons: there hotArrow_ is null too and must not match
  // an empty image_.
  if (image_ && image_ == hotArrow_) image_ = arrow_;
  Repaint();
  event.Skip();
}

void CXTaskDialogCommandLink::Paint(HDC dc, const RECT& client) {
  const bool focused = HasFocus();
  FillSolid(dc, client, RGB(255, 255, 255));
  // Hot takes precedence over focused. The normal pen is white on a white ground, so a link at
  // rest shows no frame.
  const HGDIOBJ oldPen = SelectObject(dc, hot_ ? hotPen_ : focused ? focusPen_ : normalPen_);
  const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  RoundRect(dc, client.left, client.top, client.right, client.bottom, 6, 6);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  if (pressed_) FillSolid(dc, Shrunk(client, 1, 1), RGB(240, 240, 240));
  if (focused && shared_.showFocus) DrawFocusRectangle(dc, Shrunk(client, 2, 3));

  int textX = client.left + 10;
  if (image_) {
    DrawIconEx(dc, client.left + 10, (client.bottom - client.top - 16) / 2, image_, 16, 16, 0, nullptr, DI_NORMAL);
    // The icon covers columns 10 to 26 and the text follows after another 10; without an icon the
    // text moves left to 10.
    textX = client.left + 36;
  }
  SetTextColor(dc, hot_ && !pressed_ ? kLinkHotBlue : kLinkBlue);
  SetBkMode(dc, TRANSPARENT);
  const std::size_t lineFeed = text_.find('\n');
  const HGDIOBJ oldFont = SelectObject(dc, shared_.largeFont);
  if (lineFeed != std::string::npos) {
    const std::string first = text_.substr(0, lineFeed), rest = text_.substr(lineFeed + 1);
    RECT firstBox{textX, client.top + 10, client.right - 10, client.bottom};
    DrawText(dc, first.c_str(), -1, &firstBox, DT_SINGLELINE | PrefixFormat());
    RECT measured = firstBox;
    DrawText(dc, first.c_str(), -1, &measured, DT_SINGLELINE | DT_CALCRECT | PrefixFormat());
    SelectObject(dc, shared_.messageFont);
    // The first line starts 10 below the top, so adding 15 to its height leaves a gap of 5: a
    // height of 20 puts the rest at 35. The font is switched only after the first line has been
    // measured, as its height depends on the large font.
    RECT restBox{textX, client.top + (measured.bottom - measured.top) + 15, client.right - 10, client.bottom};
    // Only the first line can carry an accelerator; in the text below it an '&' is drawn as it
    // stands.
    DrawText(dc, rest.c_str(), -1, &restBox, DT_WORDBREAK | DT_NOPREFIX);
  } else {
    RECT box{textX, client.top, client.right - 10, client.bottom};
    DrawText(dc, text_.c_str(), -1, &box, DT_SINGLELINE | DT_VCENTER | PrefixFormat());
  }
  SelectObject(dc, oldFont);
}

}  // namespace harrowg9
