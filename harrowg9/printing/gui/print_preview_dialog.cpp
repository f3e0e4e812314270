/*
 * Shows the pages of a PrintPreview as sheets on a scrolling canvas, with buttons and keys to turn
 * pages and zoom. The page, the zoom and the one or two page view live in the PrintPreview; a
 * command changes them there, and Follow then brings the buttons, the description and the canvas
 * into line. SheetSize works out the size of a sheet for both FitSheets, which sets the scroll
 * range, and PaintSheets, which draws. Sheet keeps the rendered pages until that size changes.
 */
#include "harrowg9/printing/gui/print_preview_dialog.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace harrowg9 {
namespace {

constexpr int kGap = 16;
constexpr int kScrollStep = 20;

wxString Text(const char* text) { return wxString::FromUTF8(text); }

}  // namespace

PrintPreviewDialog::PrintPreviewDialog(wxWindow* parent, PrintPreview& preview)
    : wxDialog(parent, wxID_ANY, Text("Print Preview"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      preview_(preview) {
  auto* commands = new wxBoxSizer(wxHORIZONTAL);
  const auto add = [&](const char* label, int id, auto action) {
    auto* button = new wxButton(this, id, Text(label));
    // The action is copied into the handler because it must outlive the constructor. Follow runs
    // after the action, so it sees the new state. The event is not skipped, which leaves closing
    // to the Close action itself.
    button->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) {
      action();
      Follow();
    });
    commands->Add(button, 0, wxALL, 4);
    return button;
  };
  add("&Print...", wxID_ANY, [this] {
    // Set before the dialog ends, so that the caller finds the reason once it has control again.
    ending_ = PrintPreviewEnd::Print;
    if (IsModal())
      EndModal(wxID_OK);
    else
      Hide();
  });
  next_ = add("&Next Page", wxID_ANY, [this] { preview_.NextPage(); });
  previous_ = add("Pre&v Page", wxID_ANY, [this] { preview_.PreviousPage(); });
  // Two buttons in one place, one shown at a time, each keeping its own key.
  twoPages_ = add("&Two Page", wxID_ANY, [this] { preview_.ToggleTwoPages(); });
  onePage_ = add("&One Page", wxID_ANY, [this] { preview_.ToggleTwoPages(); });
  zoomIn_ = add("Zoom &In", wxID_ANY, [this] { preview_.ZoomIn(); });
  zoomOut_ = add("Zoom O&ut", wxID_ANY, [this] { preview_.ZoomOut(); });
  add("&Close", wxID_CANCEL, [this] {
    if (IsModal())
      EndModal(wxID_CANCEL);
    else
      Hide();
  });
  description_ = new wxStaticText(this, wxID_ANY, "");
  commands->Add(description_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);

  canvas_ = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
  canvas_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
  canvas_->SetScrollRate(kScrollStep, kScrollStep);
  canvas_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintSheets(); });
  // canvas_ is already set when this can fire. Skipping the event lets the scrolled window adjust
  // its scroll bars as well.
  canvas_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    FitSheets();
    event.Skip();
  });

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(commands, 0, wxEXPAND);
  column->Add(canvas_, 1, wxEXPAND);
  SetSizer(column);
  const wxRect screen = wxDisplay(parent != nullptr ? parent : static_cast<wxWindow*>(this)).GetClientArea();
  SetSize(screen.width * 4 / 5, screen.height * 9 / 10);
  CentreOnScreen();
  // The hook sees keys before the focused child does, so Page Down works while a button has the
  // focus.
  Bind(wxEVT_CHAR_HOOK, &PrintPreviewDialog::OnKey, this);
  Follow();
  next_->SetFocus();
}

void PrintPreviewDialog::Follow() {
  next_->Enable(preview_.CanGoNext());
  previous_->Enable(preview_.CanGoPrevious());
  // One or two pages can be chosen only in the fitted view (zoom 0) of a document with more than
  // one page.
  const bool pagesChange = preview_.PageCount() > 1 && preview_.Zoom() == 0;
  wxButton* const shown = preview_.TwoPages() ? onePage_ : twoPages_;
  wxButton* const hidden = preview_.TwoPages() ? twoPages_ : onePage_;
  shown->Enable(pagesChange);
  // True on the first call, when both twins are still shown, and later only when the view has
  // changed.
  if (hidden->IsShown()) {
    // The button just pressed goes away: its twin takes the keyboard, or keys would reach no
    // window of the preview.
    const wxWindow* focus = wxWindow::FindFocus();
    // The order matters: the twin must be visible before it can take the focus, and the old button
    // goes last.
    shown->Show();
    if (focus == nullptr || focus == hidden) shown->SetFocus();
    hidden->Hide();
  }
  zoomIn_->Enable(preview_.Zoom() < PrintPreview::kMaxZoom);
  zoomOut_->Enable(preview_.Zoom() > 0);
  description_->SetLabel(wxString::FromUTF8(preview_.PageDescription()));
  // Layout can resize the canvas, and SheetSize reads the canvas, so the sheets are fitted
  // afterwards.
  Layout();
  FitSheets();
  // A button that just went grey or away drops the keyboard; the sheets take it then.
  const wxWindow* focus = wxWindow::FindFocus();
  if (focus == nullptr || !focus->IsEnabled() || !focus->IsShown()) canvas_->SetFocus();
}

void PrintPreviewDialog::FitSheets() {
  const wxSize sheet = SheetSize();
  const int shown = static_cast<int>(preview_.PagesShown());
  // A gap lies on both sides of each sheet: two sheets of 400 by 565 need 2 * 400 + 3 * 16 = 848
  // by 565 + 32 = 597 pixels.
  canvas_->SetVirtualSize(shown * sheet.x + (shown + 1) * kGap, sheet.y + 2 * kGap);
  canvas_->Refresh();
}

void PrintPreviewDialog::OnKey(wxKeyEvent& event) {
  int x = 0, y = 0;
  // View positions count in scroll steps of 20 pixels, not in pixels.
  canvas_->GetViewStart(&x, &y);
  switch (event.GetKeyCode()) {
    case WXK_PAGEDOWN:
      preview_.NextPage();
      // The new page starts at its top, with the sideways position kept.
      canvas_->Scroll(x, 0);
      break;
    case WXK_PAGEUP:
      preview_.PreviousPage();
      canvas_->Scroll(x, 0);
      break;
    case '+':
    case '=':
    case WXK_NUMPAD_ADD: preview_.ZoomIn(); break;
    case '-':
    case WXK_NUMPAD_SUBTRACT: preview_.ZoomOut(); break;
    // Keys that only scroll return at once, as Follow has nothing to update; page and zoom keys
    // break and reach it.
    case WXK_HOME: canvas_->Scroll(0, 0); return;
    case WXK_END: canvas_->Scroll(x, canvas_->GetVirtualSize().y / kScrollStep); return;
    case WXK_UP: canvas_->Scroll(x, std::max(0, y - 1)); return;
    case WXK_DOWN: canvas_->Scroll(x, y + 1); return;
    case WXK_LEFT: canvas_->Scroll(std::max(0, x - 1), y); return;
    case WXK_RIGHT: canvas_->Scroll(x + 1, y); return;
    default: event.Skip(); return;
  }
  Follow();
}

wxSize PrintPreviewDialog::SheetSize() const {
  const platform::SIZE paper = preview_.PaperSize();
  // Guards the divisions below; 1 by 1 stands for a paper or printer without a usable size.
  if (paper.cx <= 0 || paper.cy <= 0 || preview_.PrinterDpi() <= 0) return {1, 1};
  if (preview_.Zoom() > 0) {
    // The paper's own size on this screen, then twice that.
    const int screenDpi = canvas_->GetDPI().x > 0 ? canvas_->GetDPI().x : 96;
    // Paper of 4960 by 7016 dots at 600 dpi on a 96 dpi screen is 793 by 1121 pixels at zoom 1.
    const int width = static_cast<int>(static_cast<long>(paper.cx) * screenDpi * preview_.Zoom() / preview_.PrinterDpi());
    return {width, static_cast<int>(static_cast<long>(width) * paper.cy / paper.cx)};
  }
  const wxSize room = canvas_->GetClientSize();
  const int shown = static_cast<int>(preview_.PagesShown());
  // Tries the full height first, then the width. In 800 by 700 with two sheets the height 668
  // gives width 472, but only (800 - 48) / 2 = 376 fits, so the sheet becomes 376 by 531.
  // PagesShown must be at least 1 for the division.
  int height = std::max(1, room.y - 2 * kGap);
  int width = static_cast<int>(static_cast<long>(height) * paper.cx / paper.cy);
  const int widest = (room.x - (shown + 1) * kGap) / shown;
  if (width > widest) {
    width = std::max(1, widest);
    height = static_cast<int>(static_cast<long>(width) * paper.cy / paper.cx);
  }
  return {width, std::max(1, height)};
}

// All cached sheets share one size, so a new size empties the cache. The reference returned holds
// until then.
const wxBitmap& PrintPreviewDialog::Sheet(unsigned page, wxSize size) {
  if (size != cachedSize_) {
    sheets_.clear();
    cachedSize_ = size;
  }
  auto found = sheets_.find(page);
  if (found != sheets_.end()) return found->second;
  const std::vector<std::uint32_t> pixels = preview_.PagePixels(page, size.x, size.y);
  wxImage image(size.x, size.y, false);
  unsigned char* rgb = image.GetData();
  // Each pixel is 0x00RRGGBB and becomes three bytes: 0x00FF8040 gives 255, 128, 64. The loop
  // needs PagePixels to return exactly size.x * size.y values.
  for (std::size_t index = 0; index < pixels.size(); ++index) {
    rgb[3 * index] = static_cast<unsigned char>(pixels[index] >> 16);
    rgb[3 * index + 1] = static_cast<unsigned char>(pixels[index] >> 8);
    rgb[3 * index + 2] = static_cast<unsigned char>(pixels[index]);
  }
  return sheets_.emplace(page, wxBitmap(image)).first->second;
}

void PrintPreviewDialog::PaintSheets() {
  wxPaintDC dc(canvas_);
  // Shifts the origin by the scroll position, so everything below is drawn in canvas coordinates.
  canvas_->DoPrepareDC(dc);
  const wxSize sheet = SheetSize();
  const int shown = static_cast<int>(preview_.PagesShown());
  // Centred across the room left when the sheets are narrower than the window.
  const int total = shown * sheet.x + (shown + 1) * kGap;
  // With a 1000 pixel canvas and one sheet of 472, total is 504 and left 248, which puts the sheet
  // at x 264. When the sheets are wider, left is 0 and the canvas scrolls.
  const int left = std::max(0, (canvas_->GetClientSize().x - total) / 2);
  for (int index = 0; index < shown; ++index) {
    const unsigned page = preview_.CurrentPage() + static_cast<unsigned>(index);
    // Pages count from 1. In the two page view the place beside an odd last page stays empty.
    if (page > preview_.PageCount()) break;
    const wxPoint at(left + kGap + index * (sheet.x + kGap), kGap);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(64, 64, 64)));
    // The shadow is drawn first so that the sheet covers all but its right and lower edges; the
    // frame comes last, one pixel outside the sheet.
    dc.DrawRectangle(at.x + 4, at.y + 4, sheet.x, sheet.y);
    dc.DrawBitmap(Sheet(page, sheet), at);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(at.x - 1, at.y - 1, sheet.x + 2, sheet.y + 2);
  }
}

}  // namespace harrowg9
