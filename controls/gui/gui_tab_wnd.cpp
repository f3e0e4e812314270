/*
 * Shows pages under a strip of gradient tabs, either as a plain tab window or, in CGuiTabbed, with
 * scroll and close buttons. The tab model holds the tabs, their rectangles and the current index,
 * while the window supplies text widths and page operations and paints. Changes go to the model
 * first and are then painted at once. OnPaint draws the frame and calls DrawTabs, which CGuiTabbed
 * replaces; there painting also updates the scrolling and places the tabs, so the scroll buttons'
 * state follows from the last paint.
 */
#include "controls/gui/gui_tab_wnd.h"

#include <algorithm>
#include <memory>

#include "controls/gradient.h"
#include "controls/solid_paint.h"
#include "controls/gui/gui_tool_button.h"
#include "controls/control_messages.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/gdi_types.h"
#include "platform/draw/regions.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/text_output.h"
#include "platform/draw/window_dc.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/window_surface_display.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/kernel/window_requests.h"

namespace harrowg9 {

using namespace platform;

namespace {

// Tabs lie this far below the strip's top edge.
constexpr int kTabTop = 3;

void Lines(HDC dc, COLORREF colour, std::initializer_list<POINT> points) {
  const HPEN pen = CreatePen(PS_SOLID, 1, colour);
  const HGDIOBJ previous = SelectObject(dc, pen);
  Polyline(dc, points.begin(), static_cast<int>(points.size()));
  // The pen must be out of the DC before it can be deleted.
  SelectObject(dc, previous);
  DeleteObject(pen);
}

// A weight of 0 keeps the default GUI font's own weight. The caller owns the new font and must
// delete it.
HFONT MessageFont(int weight) {
  LOGFONT font{};
  GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  if (weight != 0) font.lfWeight = weight;
  return CreateFontIndirect(&font);
}

// Draws the tab's own gradient (white at the top) over its rectangle; the gradient stays for
// more copies. Null for an empty rectangle.
std::unique_ptr<CGradient> DrawTabGradient(HDC dc, const GuiTabEntry& tab) {
  const RECT& rect = tab.rect;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // Callers rely on this null to skip a tab that has no area.
  if (width <= 0 || height <= 0) return nullptr;
  auto gradient = std::make_unique<CGradient>(width, height);
  gradient->PrepareVertical(dc, GetRValue(tab.colour1), GetGValue(tab.colour1), GetBValue(tab.colour1),
                            GetRValue(tab.colour2), GetGValue(tab.colour2), GetBValue(tab.colour2));
  gradient->Draw(dc, rect.left, rect.top, 0, 0, width, height, SRCCOPY);
  return gradient;
}

}  // namespace

CGuiTabWnd::CGuiTabWnd() {
  normalFont_ = MessageFont(0);
  // The active tab's caption is drawn with weight 500 in place of the default.
  activeFont_ = MessageFont(500);
}

CGuiTabWnd::~CGuiTabWnd() {
  DeleteObject(normalFont_);
  DeleteObject(activeFont_);
}

bool CGuiTabWnd::Create(DWORD, const RECT& rect, wxWindow* parent, int id) {
  if (!wxWindow::Create(parent, id, wxPoint(rect.left, rect.top),
                        wxSize(rect.right - rect.left, rect.bottom - rect.top), wxBORDER_NONE | wxCLIP_CHILDREN))
    return false;
  // Both handles are set before the size handler is bound, since RecalcLayout and painting go
  // through them.
  parentHandle_ = WindowHandleOf(parent);
  ShowWindowSurface(this);
  handle_ = WindowHandleOf(this);
  SetWindowMessageHandler(this, WM_PAINT, [this](WPARAM, LPARAM) {
    OnPaint();
    return 0;
  });
  // The pages' notifications go on to the parent unchanged.
  SetWindowMessageHandler(this, WM_NOTIFY,
                          [this](WPARAM wParam, LPARAM lParam) { return SendMessage(parentHandle_, WM_NOTIFY, wParam, lParam); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    RecalcLayout();
    // PlaceChildren comes after the layout, so that a derived window's buttons follow each new
    // size.
    PlaceChildren();
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    event.Skip();
    OnLButtonDown(POINT{event.GetX(), event.GetY()});
  });
  Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
    event.Skip();
    // Cleared first, so after a right press clicked_ is true only if a tab was hit. A left press
    // that misses the tabs leaves it unchanged.
    clicked_ = false;
    OnLButtonDown(POINT{event.GetX(), event.GetY()});
  });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
    event.Skip();
    OnMouseMove(POINT{event.GetX(), event.GetY()});
  });
  return true;
}

RECT CGuiTabWnd::ClientRect() const {
  RECT client{};
  // The namespace is spelled out because wxWindow has a member of the same name that would hide
  // the function.
  platform::GetClientRect(handle_, &client);
  return client;
}

// UpdateWindow paints now and does not wait for the event loop; FALSE leaves out erasing the
// background, as OnPaint fills the area itself.
void CGuiTabWnd::Repaint() {
  InvalidateRect(handle_, nullptr, FALSE);
  UpdateWindow(handle_);
}

void CGuiTabWnd::AddTab(HWND page, const std::string& caption, int image) {
  model_.AddTab(page, caption, image);
  RecalcLayout();
}

void CGuiTabWnd::DeleteTab(int index) {
  model_.DeleteTab(index);
  Repaint();
}

void CGuiTabWnd::SetCurTab(int index) {
  // The model reports whether the current tab changed, so choosing it again paints nothing.
  if (model_.SetCurTab(index)) Repaint();
}

void CGuiTabWnd::SetTabPosition(int position) {
  model_.SetTabPosition(position);
  Repaint();
}

void CGuiTabWnd::SetColourStyle(int style) {
  colourStyle_ = style;
  Repaint();
}

// Also repaints, so callers need no Repaint of their own.
void CGuiTabWnd::RecalcLayout() {
  model_.RecalcLayout(ClientRect());
  Repaint();
}

void CGuiTabWnd::CalcTabRects() { model_.CalcTabRects(ClientRect()); }

void CGuiTabWnd::ShowPage(HWND page, int showCommand) {
  // Any command other than kPageHide shows the page; a handle without a window is ignored.
  if (wxWindow* window = WindowFromHandle(page)) window->Show(showCommand != kPageHide);
}

void CGuiTabWnd::PlacePage(HWND page, int x, int y, int width, int height) {
  // Negative sizes become 0; wxWidgets would read -1 as a request for the default size.
  if (wxWindow* window = WindowFromHandle(page)) window->SetSize(x, y, std::max(width, 0), std::max(height, 0));
}

bool CGuiTabWnd::PageAlive(HWND page) { return IsWindow(page) && WindowFromHandle(page) != nullptr; }

// Measured in the normal font for every tab, so a tab's measured width does not change when it
// becomes active. Gives 0 when there is no DC.
int CGuiTabWnd::CaptionWidth(const std::string& caption) {
  const HDC dc = GetDC(handle_);
  if (dc == nullptr) return 0;
  const HGDIOBJ previous = SelectObject(dc, normalFont_);
  SIZE size{};
  GetTextExtentPoint32(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(handle_, dc);
  return size.cx;
}

void CGuiTabWnd::OnLButtonDown(POINT point) {
  const int hit = model_.TabAt(point);
  if (hit < 0) return;
  SetCurTab(hit);
  // The parent takes the tab's caption as its title, unless a derived window has switched this
  // off.
  if (captionToParent_) SetWindowText(parentHandle_, model_.Tab(hit).caption);
  clicked_ = true;
  // Posted, not sent, so the parent lays itself out after this press has been handled.
  PostMessage(parentHandle_, WM_PREVIEW_RELAYOUT, 0, 0);
}

void CGuiTabWnd::OnMouseMove(POINT point) {
  // Captions appear as tool tips only in tab mode 0.
  if (model_.TabMode() != 0) return;
  const int hit = model_.TabAt(point);
  const wxString tip = hit >= 0 ? wxString::FromUTF8(model_.Tab(hit).caption) : wxString();
  // The mouse moves often; an unchanged tip is left alone so that it is not set again each time.
  if (tip == GetToolTipText()) return;
  if (tip.empty()) {
    UnsetToolTip();
  } else {
    SetToolTip(tip);
  }
}

void CGuiTabWnd::OnPaint() {
  // A page destroyed behind the window's back loses its tab before anything is drawn from it.
  if (model_.RemoveDeadPages()) model_.RecalcLayout(ClientRect());
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(handle_, &paint);
  if (dc == nullptr) return;
  const RECT client = ClientRect();
  // With no tabs there is no active entry to take colours from, so the window is filled plainly
  // and the paint ended here.
  if (model_.Count() == 0) {
    FillInColour(dc, client, GetSysColor(COLOR_BTNFACE));
    EndPaint(handle_, &paint);
    return;
  }
  const int stripHeight = GuiTabModel::kTextHeight + 6;
  const GuiTabEntry& active = model_.Tab(model_.GetCurTab());
  if (model_.TabPosition() == kTabStripTop) {
    // With the strip at the top, the page area is framed from the strip's lower edge down.
    const RECT pageArea{client.left, client.top + stripHeight, client.right, client.bottom};
    const COLORREF back = GetStripBackColour(colourStyle_);
    FrameInColour(dc, client, back);
    FrameInColour(dc, RECT{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1}, back);
    FrameInColour(dc, pageArea, GetStripBorderColour(colourStyle_));
    // A band 3 pixels high just inside the frame takes the active tab's lower colour, tying the
    // tab to its page.
    FillInColour(dc, RECT{pageArea.left + 1, pageArea.top + 1, pageArea.right - 1, pageArea.top + 4}, active.colour2);
  } else {
    const RECT strip{client.left, client.bottom - stripHeight, client.right, client.bottom};
    FillInColour(dc, strip, active.colour2);
    FrameInColour(dc, RECT{client.left, client.top, client.right, strip.top}, GetStripBorderColour(colourStyle_));
  }
  DrawTabs(dc);
  EndPaint(handle_, &paint);
}

// The plain strip: each tab is a framed gradient with its caption cut off by an ellipsis.
// CGuiTabbed draws its own version.
void CGuiTabWnd::DrawTabs(HDC dc) {
  const COLORREF border = GetStripBorderColour(colourStyle_);
  SetBkMode(dc, TRANSPARENT);
  for (int index = 0; index < model_.Count(); ++index) {
    const GuiTabEntry& tab = model_.Tab(index);
    const RECT& rect = tab.rect;
    if (!DrawTabGradient(dc, tab)) continue;
    FrameInColour(dc, rect, border);
    const bool active = index == model_.GetCurTab();
    SelectObject(dc, active ? activeFont_ : normalFont_);
    SetTextColor(dc, active ? RGB(0, 0, 0) : GetDarkGreyColour());
    RECT text{rect.left + 4, rect.top, rect.right - 2, rect.bottom};
    DrawText(dc, tab.caption.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
}

CGuiTabbed::CGuiTabbed() = default;

bool CGuiTabbed::Create(DWORD style, const RECT& rect, wxWindow* parent, int id) {
  // The base window must exist first, as the buttons are its children.
  if (!CGuiTabWnd::Create(style, rect, parent, id)) return false;
  scrollLeft_ = new GuiTabbedButton(this, kScrollLeftId, "Scroll Left");
  scrollRight_ = new GuiTabbedButton(this, kScrollRightId, "Scroll Right");
  close_ = new CGuiToolButton(this, kCloseId, "Close");
  scrollLeft_->SetIcon(drawLayer_.Images(), GuiDrawLayer::kScrollLeftImage);
  scrollRight_->SetIcon(drawLayer_.Images(), GuiDrawLayer::kScrollRightImage);
  close_->SetIcon(drawLayer_.Images(), GuiDrawLayer::kCloseImage);
  for (CGuiToolButton* button : {static_cast<CGuiToolButton*>(scrollLeft_), static_cast<CGuiToolButton*>(scrollRight_), close_}) {
    button->SetColour(GetLightFaceColour());
    button->SetFrame(false);
    button->SetColourStyle(kOfficeColourStyle, false);
  }
  // Both stay disabled until the first DrawTabs asks the model whether there is anything to scroll
  // to.
  scrollLeft_->Disable();
  scrollRight_->Disable();
  model_.SetTabPosition(kTabStripTop);
  // A mode other than 0 also keeps OnMouseMove from setting tool tips.
  model_.SetTabMode(2);
  // Pressing a tab here leaves the parent's title alone.
  captionToParent_ = false;
  SetWindowMessageHandler(this, WM_COMMAND, [this](WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
      case kScrollLeftId: OnScrollLeft(); break;
      case kScrollRightId: OnScrollRight(); break;
      case kCloseId: OnCloseButton(); break;
      default: break;
    }
    return 0;
  });
  PlaceChildren();
  return true;
}

// Scrolling left moves by a positive step and scrolling right by a negative one; the repaint then
// updates which buttons are enabled.
void CGuiTabbed::OnScrollLeft() {
  model_.ScrollBy(GuiTabModel::kScrollStep);
  Repaint();
}

void CGuiTabbed::OnScrollRight() {
  model_.ScrollBy(-GuiTabModel::kScrollStep);
  Repaint();
}

void CGuiTabbed::OnCloseButton() { OnClose(); }

bool CGuiTabbed::ScrollLeftEnabled() const { return scrollLeft_->IsEnabled(); }
bool CGuiTabbed::ScrollRightEnabled() const { return scrollRight_->IsEnabled(); }

void CGuiTabbed::PlaceChildren() {
  // Null until Create has made the buttons, so a size event before that has nothing to place.
  if (close_ == nullptr) return;
  const RECT client = ClientRect();
  int x = client.right - 1;
  // Works from the right edge inwards: with client.right at 300 and buttons 14 wide, close lands
  // at 285, scroll right at 271 and scroll left at 257.
  for (CGuiToolButton* button : {close_, static_cast<CGuiToolButton*>(scrollRight_), static_cast<CGuiToolButton*>(scrollLeft_)}) {
    const int width = button->GetButtonSize().x;
    x -= width;
    button->SetSize(x, client.top + 4, width, kStripHeight - 6);
  }
}

// Draws back to front: the strip's background, the inactive tabs, the active tab, then the outer
// frame. The buttons are refreshed last.
void CGuiTabbed::DrawTabs(HDC dc) {
  const RECT client = ClientRect();
  const int width = client.right - client.left;
  const int buttonsWidth =
      scrollLeft_->GetButtonSize().x + scrollRight_->GetButtonSize().x + close_->GetButtonSize().x;
  CGradient back(width, kStripHeight + 1);
  back.PrepareOfficeLight(dc, colourStyle_, GetLightFaceColour());
  back.Draw(dc, 0, 0, 0, 0, width, kStripHeight + 1, SRCCOPY);
  for (CGuiToolButton* button : {static_cast<CGuiToolButton*>(scrollLeft_), static_cast<CGuiToolButton*>(scrollRight_), close_})
    button->SetColourStyle(kOfficeColourStyle, false);

  // The tabs end just short of the buttons: a width of 300 with 42 pixels of buttons leaves 256.
  const int stripWidth = width - buttonsWidth - 2;
  // Runs before PlaceDrawnTabs, so the tabs are placed with the scroll position already settled
  // for this width.
  const GuiTabModel::ScrollButtons scroll = model_.UpdateScrolling(stripWidth);
  scrollLeft_->Enable(scroll.left);
  scrollRight_->Enable(scroll.right);

  const COLORREF border = GetStripBorderColour(colourStyle_);
  SaveDC(dc);
  // Keeps scrolled tabs from running under the buttons. RestoreDC lifts the clip again, as the
  // frame and the line under the buttons lie outside it.
  IntersectClipRect(dc, 0, 0, stripWidth, kStripHeight + 1);
  Lines(dc, border, {POINT{0, kStripHeight - 1}, POINT{width, kStripHeight - 1}});
  model_.PlaceDrawnTabs(kTabTop, kStripHeight);
  SetBkMode(dc, TRANSPARENT);
  for (int index = 0; index < model_.Count(); ++index)
    if (index != model_.GetCurTab()) DrawTab(dc, model_.Tab(index), false, stripWidth);
  // Drawn last, because its slope reaches left over the neighbouring tab.
  DrawTab(dc, model_.Tab(model_.GetCurTab()), true, stripWidth);
  RestoreDC(dc, -1);

  Lines(dc, GetSysColor(COLOR_HIGHLIGHT), {POINT{stripWidth, kStripHeight - 1}, POINT{width, kStripHeight - 1}});
  FrameInColour(dc, client, GetSysColor(COLOR_BTNSHADOW));
  close_->Enable();
  for (CGuiToolButton* button : {static_cast<CGuiToolButton*>(scrollLeft_), static_cast<CGuiToolButton*>(scrollRight_), close_})
    button->Refresh(false);
}

// Draws one tab with its gradient, outline and caption; an empty rectangle draws nothing.
// stripRight is where the line beside an active tab ends.
void CGuiTabbed::DrawTab(HDC dc, const GuiTabEntry& tab, bool active, int stripRight) {
  const RECT& rect = tab.rect;
  const std::unique_ptr<CGradient> gradient = DrawTabGradient(dc, tab);
  if (!gradient) return;
  const int height = rect.bottom - rect.top;
  const COLORREF border = GetStripBorderColour(colourStyle_);
  const int bottom = rect.bottom - 1;
  if (active) {
    // The left edge slopes down to the left, one pixel a row, from the tab's gradient.
    const int slope = std::min(GuiTabModel::kActiveSlope, height - 1);
    // Each copy starts as many rows down in the gradient as on the screen, so the colours line up:
    // at step 3 with a height of 20 it is 3 wide and 17 high, starting 3 left of and 3 below the
    // tab's corner.
    for (int step = 1; step <= slope; ++step)
      gradient->Draw(dc, rect.left - step, rect.top + step, 0, step, step, height - step, SRCCOPY);
    // One line along the whole strip: along the bottom, up the slope, across the tab, down its
    // right side and on to stripRight.
    Lines(dc, border,
          {POINT{0, bottom}, POINT{rect.left - slope, bottom}, POINT{rect.left, rect.top}, POINT{rect.right - 1, rect.top},
           POINT{rect.right - 1, bottom}, POINT{stripRight, bottom}});
    // The page joins the active tab: no line under it.
    Lines(dc, tab.colour2, {POINT{rect.left - slope + 1, bottom}, POINT{rect.right - 1, bottom}});
  } else {
    // Polyline does not paint its last point, so the right edge is taken one pixel further to
    // reach the bottom row.
    Lines(dc, border, {POINT{rect.left, bottom}, POINT{rect.left, rect.top}, POINT{rect.right - 1, rect.top},
                       POINT{rect.right - 1, bottom + 1}});
  }
  SelectObject(dc, active ? activeFont_ : normalFont_);
  if (!active) SetTextColor(dc, RGB(0, 0, 0));
  RECT text{rect.left + 4, rect.top + 4, rect.right, rect.bottom};
  DrawText(dc, tab.caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace harrowg9
