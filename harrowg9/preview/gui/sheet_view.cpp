/*
 * Bridges wxWidgets events and the viewer library behind preview_: paint and command messages
 * reach the window through handlers set on its platform handle, while size, mouse, key and menu
 * events arrive as wx events. User scrolling from keys and bars funnels through Scroll, which asks
 * preview_ to move the sheet and then redraws the bars from their recorded state. In the other
 * direction preview_ calls back through SheetViewSite for bars, status text, tool bars and
 * repainting. The bars don't exist until CreateScrollBars runs, so the layout, scroll and paint
 * code all check for missing controls.
 */
#include "harrowg9/preview/gui/sheet_view.h"

#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "common/preview_host.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/preview/gui/child_wnd.h"
#include "harrowg9/preview/gui/file_type_icon.h"
#include "harrowg9/preview/gui/find_content_page.h"
#include "harrowg9/printing/gui/print_spreadsheet_dialog.h"
#include "harrowg9/printing/print_option_dialogs.h"
#include "platform/draw/window_dc.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/window_surface_display.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

constexpr int kSheetMenuOffset = 5;
constexpr int kVerticalBarId = 0x8D;
constexpr int kHorizontalBarId = 0x8E;
constexpr int kWheelLines = 3;

struct MenuEntry {
  platform::UINT id;  // 0: a separator
  const char* text;
};

// The sheet view's context menu.
constexpr MenuEntry kSheetMenu[] = {
    {ID_NEW_HEX_WINDOW, "New He&x Window"}, {ID_OPEN_APPLICATION, "&Open Application"}, {0, nullptr},
    {ID_PREVIEW_COPY, "&Copy"}, {ID_PREVIEW_PRINT, "&Print..."}, {ID_PRINT_THRU_APPLICATION, "Print thru &Application"},
    {0, nullptr}, {ID_FIND_TEXT, "&Find..."}, {ID_FIND_NEXT, "Find &Next"}, {0, nullptr},
    {ID_NEXT_SHEET, "N&ext Sheet"}, {ID_PREVIOUS_SHEET, "Pr&evious Sheet"}, {0, nullptr},
    {ID_INCREASE_FONT_SIZE, "&Increase Font Size"}, {ID_DECREASE_FONT_SIZE, "&Decrease Font Size"}};

// Whatever is not a line or page step counts as a thumb position; of the events MakeBar binds,
// that leaves the thumb release.
int ScrollCode(const wxEventType type) {
  if (type == wxEVT_SCROLL_LINEUP) return platform::SB_LINEUP;
  if (type == wxEVT_SCROLL_LINEDOWN) return platform::SB_LINEDOWN;
  if (type == wxEVT_SCROLL_PAGEUP) return platform::SB_PAGEUP;
  if (type == wxEVT_SCROLL_PAGEDOWN) return platform::SB_PAGEDOWN;
  return platform::SB_THUMBPOSITION;
}

}  // namespace

CSSPreview::CSSPreview(CChildWnd* frame)
    : wxWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxWANTS_CHARS), frame_(frame) {
  SetBackgroundColour(*wxWHITE);
  platform::ShowWindowSurface(this);
  handle_ = platform::WindowHandleOf(this);
  // Needs handle_, and must come before the handlers below, which use preview_ without a null
  // check.
  preview_ = std::make_unique<SheetPreview>(handle_, *this);
  platform::SetWindowMessageHandler(this, platform::WM_PAINT, [this](platform::WPARAM, platform::LPARAM) {
    Paint();
    return platform::LRESULT{0};
  });
  platform::SetWindowMessageHandler(this, platform::WM_COMMAND, [this](platform::WPARAM wParam, platform::LPARAM) {
    OnCommand(platform::LOWORD(wParam));
    return platform::LRESULT{0};
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Skipping lets wx go on with its own size handling. The bars are placed first, so preview_ is
    // told of the new size when they already fit it.
    event.Skip();
    PlaceBars();
    preview_->OnSized();
    Repaint();
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { SetFocus(); });
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
    unsigned keys = 0;
    if (e.ShiftDown()) keys |= platform::MK_SHIFT;
    if (e.ControlDown()) keys |= platform::MK_CONTROL;
    preview_->OnMouseWheel(e.GetWheelRotation(), keys, kWheelLines);
  });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    switch (e.GetKeyCode()) {
      // Plain F10 breaks out to e.Skip() and stays available to others; the scrolling keys return
      // without it and are used up here.
      case WXK_F10:
        if (e.ShiftDown()) {
          ShowContextMenu(wxPoint(kSheetMenuOffset, kSheetMenuOffset));
          return;
        }
        break;
      case WXK_UP: Scroll(true, platform::SB_LINEUP); return;
      case WXK_DOWN: Scroll(true, platform::SB_LINEDOWN); return;
      case WXK_PAGEUP: Scroll(true, platform::SB_PAGEUP); return;
      case WXK_PAGEDOWN: Scroll(true, platform::SB_PAGEDOWN); return;
      case WXK_LEFT: Scroll(false, platform::SB_LINEUP); return;
      case WXK_RIGHT: Scroll(false, platform::SB_LINEDOWN); return;
      default: break;
    }
    e.Skip();
  });
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    // A menu asked for from the keyboard has no pointer position and opens near the top left
    // corner; otherwise the event's screen coordinates are converted to this window's.
    const wxPoint at = e.GetPosition() == wxDefaultPosition ? wxPoint(kSheetMenuOffset, kSheetMenuOffset) : ScreenToClient(e.GetPosition());
    ShowContextMenu(at);
  });
}

// Closed in the destructor's body, while the bars' records and the wxWindow part that the site
// methods rely on still exist.
CSSPreview::~CSSPreview() { preview_->Close(); }

// Repaints whether or not the file opened; the result is passed on from preview_ unchanged.
bool CSSPreview::OpenFile(const std::string& path, int typeCode) {
  PlaceBars();
  const bool shown = preview_->OpenFile(path, typeCode);
  Repaint();
  return shown;
}

void CSSPreview::MakeBar(Bar& bar, bool vertical) {
  // A repeated request keeps the existing control, so its handlers are not bound twice.
  if (bar.control != nullptr) return;
  bar.control = new wxScrollBar(this, platform::WxIdFromDesigned(vertical ? kVerticalBarId : kHorizontalBarId),
                                wxDefaultPosition, wxDefaultSize, vertical ? wxSB_VERTICAL : wxSB_HORIZONTAL);
  // The library sets the ranges and positions through the control's messages.
  for (const platform::UINT message : {platform::SBM_SETPOS, platform::SBM_GETPOS, platform::SBM_SETRANGE,
                                       platform::SBM_GETRANGE, platform::SBM_SETRANGEREDRAW}) {
    // Each message is answered from bar.state, the record ShowBar draws from. The lambda keeps a
    // reference to the bar, so it has to be one of the view's own members. The two GET messages
    // change nothing and skip the redraw.
    platform::SetWindowMessageHandler(bar.control, message, [this, &bar, message](platform::WPARAM w, platform::LPARAM l) {
      platform::LRESULT result = 0;
      platform::AnswerScrollBarMessage(bar.state, message, w, l, result);
      if (message != platform::SBM_GETPOS && message != platform::SBM_GETRANGE) ShowBar(bar);
      return result;
    });
  }
  for (const auto& type : {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
                           wxEVT_SCROLL_THUMBRELEASE}) {
    bar.control->Bind(type, [this, vertical](wxScrollEvent& e) {
      Scroll(vertical, ScrollCode(e.GetEventType()), e.GetPosition());
    });
  }
}

void CSSPreview::ShowBar(Bar& bar) {
  // wx counts from zero, so the lowest value is subtracted: limits 1 to 50 with position 10 give a
  // range of 50 and a thumb at 9. The range never falls below 1, even with reversed limits.
  const int range = std::max(1, bar.state.highest - bar.state.lowest + 1);
  bar.control->SetScrollbar(bar.state.position - bar.state.lowest, 1, range, 1);
}

void CSSPreview::PlaceBars() {
  // Size events and OpenFile can come before both bars are made; CreateScrollBars calls this again
  // once they are.
  if (horizontal_.control == nullptr || vertical_.control == nullptr) return;
  const wxSize client = GetClientSize();
  const int across = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
  const int down = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
  // The bars leave the bottom right corner free. With a 400 x 300 client and 16-pixel bars, the
  // vertical one is 284 high at x 384 and the horizontal one 384 wide at y 284.
  vertical_.control->SetSize(client.x - across, 0, across, std::max(0, client.y - down));
  horizontal_.control->SetSize(0, client.y - down, std::max(0, client.x - across), down);
}

void CSSPreview::Scroll(bool vertical, int code, int position) {
  // The position defaults to 0 for the keys, which send only line and page steps.
  preview_->ScrollSheet(vertical, code, position);
  // A bar the user moved shows where the sheet went, also when it could not follow.
  if (horizontal_.control != nullptr) ShowBar(horizontal_);
  if (vertical_.control != nullptr) ShowBar(vertical_);
  Repaint();
}

void CSSPreview::Paint() {
  platform::PAINTSTRUCT paint;
  if (platform::BeginPaint(handle_, &paint) == nullptr) return;
  platform::EndPaint(handle_, &paint);
  const wxSize client = GetClientSize();
  const int across = vertical_.control != nullptr ? vertical_.control->GetSize().x : 0;
  const int down = horizontal_.control != nullptr ? horizontal_.control->GetSize().y : 0;
  // The sheet gets what the bars leave over, and a bar not yet made takes nothing. The area is
  // updated before each paint, so it follows the current client size.
  preview_->UpdatePreviewArea(client.x - across, client.y - down);
  preview_->Paint();
}

void CSSPreview::OnCommand(platform::UINT id) {
  // A find command that is not enabled falls through to preview_->OnCommand instead of opening the
  // dialog.
  if (id == ID_FIND_TEXT && preview_->IsCommandEnabled(id)) {
    FindText();
  } else if (id == ID_PREVIEW_PRINT) {
    Print();
  } else {
    preview_->OnCommand(id);
  }
  Repaint();
}

void CSSPreview::FindText() {
  // The search runs only if the dialog reports success.
  if (AskFindText(this, frame_->FindEdit(PreviewToolbar::Sheet), CFindContentPage::kSheetView)) preview_->Search();
}

void CSSPreview::Print() {
  // Runs before the choices are set up and the dialog opens, so it has also happened when the user
  // cancels.
  preview_->PreparePrint();
  CPrintSpreadsheet choices(handle_);
  if (RunPrintSpreadsheetDialog(this, choices) != platform::IDOK) return;
  preview_->PrintShown();
}

void CSSPreview::ShowContextMenu(wxPoint at) {
  wxMenu menu;
  for (const MenuEntry& entry : kSheetMenu) {
    if (entry.id == 0) {
      menu.AppendSeparator();
      continue;
    }
    // The menu works with the mapped wx id, while the enabled check and OnCommand take the
    // designed one, hence the captured entry.id.
    const int wxId = platform::WxIdFromDesigned(static_cast<int>(entry.id));
    wxMenuItem* item = menu.Append(wxId, wxString::FromUTF8(entry.text));
    item->Enable(preview_->IsCommandEnabled(entry.id));
    menu.Bind(wxEVT_MENU, [this, id = entry.id](wxCommandEvent&) { OnCommand(id); }, wxId);
  }
  // Returns once the menu is dismissed, so the menu can live on the stack.
  PopupMenu(&menu, at);
}

bool CSSPreview::OpenInWebBrowser(const std::string&) { return false; }
void CSSPreview::CloseBrowser() {}

void CSSPreview::ShowSheetToolBar() { frame_->ShowToolBarForType(400); }

// Both handles are outputs, valid for preview_ to send the scroll-bar messages to.
void CSSPreview::CreateScrollBars(platform::HWND& horizontal, platform::HWND& vertical) {
  MakeBar(horizontal_, false);
  MakeBar(vertical_, true);
  PlaceBars();
  horizontal = platform::WindowHandleOf(horizontal_.control);
  vertical = platform::WindowHandleOf(vertical_.control);
}

void CSSPreview::SetStatusText(int part, const std::string& text) {
  // Without a status bar in the frame the text is dropped.
  if (CMyStatusBar* status = frame_->StatusBar()) status->SetPartText(part, text);
}

void CSSPreview::SetStatusFile(const std::string& path) {
  if (CMyStatusBar* status = frame_->StatusBar()) status->SetFileIcon(GetFileIconHandle(path));
}

void CSSPreview::Repaint() {
  // Marks the whole platform surface as needing paint, without erasing; Refresh does the same for
  // the wx window.
  platform::InvalidateRect(handle_, nullptr, 0);
  Refresh();
}

void CSSPreview::HideToolBar() { frame_->HideToolBars(); }

// Picks the tool bar from the type preview_ holds now, unlike ShowSheetToolBar with its fixed
// type.
void CSSPreview::RelayoutAfterReopen() { frame_->ShowToolBarForType(preview_->TypeCode()); }

}  // namespace harrowg9
