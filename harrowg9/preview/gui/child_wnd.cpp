/*
 * Builds the preview pane: a bar of four toolbars on top, one replaceable view in the middle and a
 * status bar below. Buttons and the find edits' Return arrive as one command message and are
 * passed on to the view present, while the view's previewer reaches the toolbar controls through
 * handles placed in its state record. A view must therefore be in place before its toolbar is
 * shown, and the toolbars are hidden before that view is destroyed.
 */
#include "harrowg9/preview/gui/child_wnd.h"

#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include "common/preview_host.h"
#include "common/preview_state_window.h"
#include "controls/gui/chev_bar.h"
#include "controls/gui/trans_tool_bar.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/preview_options.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/preview/gui/hex_view.h"
#include "harrowg9/preview/gui/preview_view.h"
#include "harrowg9/preview/gui/sheet_view.h"
#include "harrowg9/preview/preview_hosting.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

constexpr int kFindEditId = 0x80;
constexpr int kTrackBarId = 0x81;
constexpr int kStatusBarId = 123;
constexpr int kFindTextLimit = 260;
constexpr int kIconRoom = 20;

}  // namespace

// The size handler skips the event so that wxStatusBar still lays out its fields, then moves the
// icon, which does not follow its field by itself.
CMyStatusBar::CMyStatusBar(wxWindow* parent) : wxStatusBar(parent, kStatusBarId, wxSTB_DEFAULT_STYLE & ~wxSTB_SIZEGRIP) {
  SetFieldsCount(3);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    PlaceIcon();
  });
}

// An invalid bitmap just removes the old icon. The room for it is worked out when pane 0's text is
// set, so the icon has to be set first.
void CMyStatusBar::SetFileIcon(const wxBitmap& icon) {
  if (icon_ != nullptr) {
    icon_->Destroy();
    icon_ = nullptr;
  }
  if (!icon.IsOk()) return;
  icon_ = new wxStaticBitmap(this, wxID_ANY, icon);
  PlaceIcon();
}

void CMyStatusBar::PlaceIcon() {
  if (icon_ == nullptr) return;
  wxRect part;
  if (!GetFieldRect(0, part)) return;
  const wxSize size = icon_->GetBestSize();
  icon_->SetSize(part.x + 2, part.y + (part.height - size.y) / 2, size.x, size.y);
}

void CMyStatusBar::SetPartText(int part, const std::string& text) {
  // Spaces keep pane 0's text clear of the icon drawn over its start.
  std::string shown = text;
  if (part == 0 && icon_ != nullptr) {
    // The count rounds up: with a space 3 pixels wide, (20 + 2) / 3 gives 7 spaces, or 21 pixels.
    // The lower limit of 1 prevents a division by zero.
    const int space = std::max(1, GetTextExtent(" ").GetWidth());
    shown.insert(0, static_cast<std::size_t>((kIconRoom + space - 1) / space), ' ');
  }
  SetStatusText(wxString::FromUTF8(shown), part);
}

CChildWnd::CChildWnd(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  SetBackgroundColour(*wxWHITE);
  rebar_ = new CChevBar(this);
  // The loop number serves as toolbar kind, band id and index into bars_, so the PreviewToolbar
  // values must stay 0 to 3.
  for (int band = 0; band < 4; ++band) {
    auto* bar = new CTransToolBar;
    bar->LoadButtons(rebar_, PreviewToolbarLayout(static_cast<PreviewToolbar>(band)));
    rebar_->AddBar(bar, band, "", 0);
    bars_[band] = bar;
  }
  textFind_ = MakeFindEdit(bars_[static_cast<int>(PreviewToolbar::Text)]);
  sheetFind_ = MakeFindEdit(bars_[static_cast<int>(PreviewToolbar::Sheet)]);
  trackBar_ = new wxSlider(bars_[static_cast<int>(PreviewToolbar::Media)], kTrackBarId, 0, 0, 100, wxPoint(0, 1),
                           wxSize(120, 20));
  // A move by the user seeks the player; the player's own moves come back as SetValue only.
  trackBar_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
    if (CPreview* general = GeneralView()) general->Preview().OnTrackBar(trackBar_->GetValue());
  });
  // The bars' buttons and the find edits' Return come here as WM_COMMAND.
  platform::SetWindowMessageHandler(this, platform::WM_COMMAND, [this](platform::WPARAM wParam, platform::LPARAM) {
    OnToolCommand(static_cast<platform::UINT>(platform::LOWORD(wParam)));
    return platform::LRESULT{0};
  });
  HideToolBars();
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    Relayout();
  });
}

wxTextCtrl* CChildWnd::MakeFindEdit(CTransToolBar* bar) {
  auto* edit = new wxTextCtrl(bar, kFindEditId, wxString::FromUTF8(PreviewHost().settings != nullptr
                                                                        ? PreviewHost().settings->FindText
                                                                        : ""),
                              wxPoint(0, 1), wxSize(120, 20), wxTE_PROCESS_ENTER);
  edit->SetMaxLength(kFindTextLimit);
  // Return starts a search in the view and puts no line break in the edit.
  edit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
    // Return takes the same route as a toolbar button, so the observer sees it too.
    platform::SendMessage(platform::WindowHandleOf(this), platform::WM_COMMAND, ID_FIND_EDIT_RETURN, 0);
  });
  return edit;
}

wxTextCtrl* CChildWnd::FindEdit(PreviewToolbar band) const {
  return band == PreviewToolbar::Text ? textFind_ : band == PreviewToolbar::Sheet ? sheetFind_ : nullptr;
}

// The accessors give null unless their class is the one shown. For Return, the general and sheet
// views get the text of their own find edit in place of the command number, while the hex view
// gets the number as it is.
void CChildWnd::OnToolCommand(platform::UINT id) {
  if (observer_) observer_(id);
  if (CHexView* hex = HexView()) hex->OnCommand(id);
  if (CPreview* general = GeneralView()) {
    if (id == ID_FIND_EDIT_RETURN) {
      if (textFind_ != nullptr) general->SearchFindEdit(textFind_->GetValue().utf8_string());
    } else {
      general->OnCommand(id);
    }
  }
  if (CSSPreview* sheet = SheetView()) {
    if (id == ID_FIND_EDIT_RETURN) {
      if (sheetFind_ != nullptr) sheet->SearchFindEdit(sheetFind_->GetValue().utf8_string());
    } else {
      sheet->OnCommand(id);
    }
  }
}

// Works on the current view's record, so it has to run while view_ still points to that view.
void CChildWnd::HideToolBars() {
  if (PreviewState* state = ViewState()) state->ToolBarWindow = 0;
  for (int band = 0; band < 4; ++band) rebar_->ShowBand(band, false);
  rebar_->Hide();
  shownBand_ = -1;
}

void CChildWnd::ShowToolBarForType(int typeCode) {
  PreviewToolbar band;
  // The band may be used only behind the PreviewToolBarForType test, as it has no value of its own
  // before that call.
  if (GetPreviewProcessOptions().toolbar != 0 && PreviewToolBarForType(typeCode, band)) ShowToolBar(band);
}

void CChildWnd::ShowToolBar(PreviewToolbar band) {
  const int shown = static_cast<int>(band);
  // The view's previewer reaches the bar, its find edit and the trackbar through its record.
  if (PreviewState* state = ViewState()) {
    state->ToolBarWindow = platform::WindowHandleOf(bars_[shown]);
    if (wxTextCtrl* edit = FindEdit(band)) state->FindEditBox = platform::WindowHandleOf(edit);
    if (band == PreviewToolbar::Media) state->TrackBarWindow = platform::WindowHandleOf(trackBar_);
  }
  for (int other = 0; other < 4; ++other) rebar_->ShowBand(other, other == shown);
  rebar_->Show();
  shownBand_ = shown;
  Relayout();
}

// A false result means the pane is left without a view, as None asks for. The status bar is made
// with the first view and kept for later ones.
bool CChildWnd::ReplaceView(PreviewViewClass view) {
  if (view_ != nullptr) {
    HideToolBars();
    view_->Destroy();
    view_ = nullptr;
    viewClass_ = PreviewViewClass::None;
  }
  if (view == PreviewViewClass::None) return false;
  if (status_ == nullptr) status_ = new CMyStatusBar(this);
  // Each view starts with the status bar the option asks for: the web page control hid it.
  status_->Show(PreviewStatusFlag != 0);
  if (view == PreviewViewClass::Hex) {
    auto* hex = new CHexView(this);
    hex->SetStatusWriter([this](int pane, const std::string& text) {
      if (status_ != nullptr) status_->SetPartText(pane, text);
    });
    view_ = hex;
  } else if (view == PreviewViewClass::General) {
    view_ = new CPreview(this);
  } else {
    view_ = new CSSPreview(this);
  }
  // viewClass_ has to change together with view_, since the accessors cast the pointer on its word
  // alone.
  viewClass_ = view;
  Relayout();
  return true;
}

PreviewState* CChildWnd::ViewState() const {
  return view_ != nullptr ? FindPreviewState(platform::WindowHandleOf(view_)) : nullptr;
}

CHexView* CChildWnd::HexView() const {
  return viewClass_ == PreviewViewClass::Hex ? static_cast<CHexView*>(view_) : nullptr;
}

CPreview* CChildWnd::GeneralView() const {
  return viewClass_ == PreviewViewClass::General ? static_cast<CPreview*>(view_) : nullptr;
}

CSSPreview* CChildWnd::SheetView() const {
  return viewClass_ == PreviewViewClass::Sheet ? static_cast<CSSPreview*>(view_) : nullptr;
}

void CChildWnd::ShowStatusBar(bool shown) {
  if (status_ != nullptr) status_->Show(shown);
  Relayout();
}

// The bars take their own height and the view gets the rest: in a 400 by 300 pane with a 28-pixel
// toolbar and a 22-pixel status bar, it runs from 28 to 278. The last status field takes the
// remainder of the division, here 133, 133 and 134.
void CChildWnd::Relayout() {
  const wxSize client = GetClientSize();
  int top = 0;
  if (rebar_->IsShown()) {
    rebar_->SetSize(0, 0, client.x, rebar_->GetMinSize().y);
    top = rebar_->GetMinSize().y;
  }
  int bottom = client.y;
  if (status_ != nullptr && status_->IsShown()) {
    const int height = status_->GetBestSize().y;
    bottom -= height;
    status_->SetSize(0, bottom, client.x, height);
    const int third = client.x / 3;
    const int widths[3] = {third, third, client.x - 2 * third};
    status_->SetStatusWidths(3, widths);
  }
  // In a pane too low for both bars the view's height stops at 0 instead of turning negative.
  if (view_ != nullptr) view_->SetSize(0, top, client.x, std::max(0, bottom - top));
}

}  // namespace harrowg9
