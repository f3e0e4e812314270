/*
 * Paints the options sheet's frame: an optional caption bar with gradient, icon and shortened
 * text, then the message. The base class supplies the texts, the rectangles and the alignment
 * arithmetic in RECT terms, and this code converts them to wx types and draws. In the other
 * direction, the base gets the client size and repaint requests through the two overrides.
 */
#include "controls/gui/page_frame_window.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "platform/draw/image_lists.h"
#include "platform/gui/icon_bitmaps.h"

namespace harrowg9 {

using platform::COLORREF;
using platform::RECT;

namespace {

COLORREF ColourRefOf(const wxColour& colour) { return platform::RGB(colour.Red(), colour.Green(), colour.Blue()); }
wxColour ColourOf(COLORREF colour) {
  return wxColour(platform::GetRValue(colour), platform::GetGValue(colour), platform::GetBValue(colour));
}
// RECT's right and bottom edges are exclusive, so left 10 and right 30 give a width of 20 with no
// extra pixel.
wxRect RectOf(const RECT& area) { return wxRect(area.left, area.top, area.right - area.left, area.bottom - area.top); }

}  // namespace

PageFrameWindow::PageFrameWindow(wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN, "Page Frame") {
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  Bind(wxEVT_PAINT, &PageFrameWindow::OnPaint, this);
}

void PageFrameWindow::InvalidateArea(const RECT& area) {
  if (area.right > area.left && area.bottom > area.top) RefreshRect(RectOf(area));
}

RECT PageFrameWindow::ClientRect() const {
  const wxSize size = GetClientSize();
  return RECT{0, 0, size.x, size.y};
}

// The wxPaintDC is made before any test because wx needs one in each paint handler, even when
// neither part draws anything.
void PageFrameWindow::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const RECT client = ClientRect();
  if (GetShowCaptionBar()) PaintCaption(dc, GetCaptionRect(client));
  PaintMessage(dc, GetMessageRect(client));
}

void PageFrameWindow::PaintCaption(wxDC& dc, const RECT& area) {
  const int width = area.right - area.left;
  if (width <= 0 || area.bottom <= area.top) return;
  // From the inactive caption's colour at the left into the frame's own background.
  const COLORREF start = ColourRefOf(wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION));
  const COLORREF end = ColourRefOf(GetBackgroundColour());
  // One vertical line per pixel column, each in its own blend of the two colours. DrawLine leaves
  // out its end point, so the row at area.bottom stays untouched.
  for (int x = area.left; x < area.right; ++x) {
    dc.SetPen(wxPen(ColourOf(GradientColour(start, end, x, area.left, width))));
    dc.DrawLine(x, area.top, x, area.bottom);
  }
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT));
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_CAPTIONTEXT));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  RECT textArea = area;
  // Set after the gradient and held until the method returns, so a tall icon or text can't spill
  // out of the bar.
  wxDCClipper clip(dc, RectOf(area));
  // The icon is drawn only from a list of exactly one image; otherwise the text keeps the full
  // width, less its own indent.
  if (GetCaptionIcon() && CaptionImages() && platform::ImageList_GetImageCount(CaptionImages()) == 1) {
    const wxBitmap icon = platform::BitmapFromImageList(CaptionImages(), 0);
    if (icon.IsOk()) {
      const int top = area.top + (area.bottom - area.top - icon.GetHeight()) / 2;
      dc.DrawBitmap(icon, area.left + kCaptionIconIndent, top, true);
      textArea.left += kCaptionIconIndent + icon.GetWidth();
    }
  }
  textArea.left += kCaptionTextIndent;
  // The text is shortened to what the icon and indents leave, and measured only afterwards, so the
  // alignment uses the size really drawn.
  const wxString text = wxControl::Ellipsize(wxString::FromUTF8(GetCaptionText()), dc, wxELLIPSIZE_END,
                                             textArea.right - textArea.left);
  const wxSize extent = dc.GetTextExtent(text);
  const platform::POINT at = AlignTextInRect(textArea, extent.x, extent.y, platform::DT_VCENTER | platform::DT_SINGLELINE);
  dc.DrawText(text, at.x, at.y);
}

// An empty message or area draws nothing. The DT_ flags from GetMessageFormat decide where the
// measured text sits, and the clip cuts off whatever is larger than the area.
void PageFrameWindow::PaintMessage(wxDC& dc, const RECT& area) {
  const wxString text = wxString::FromUTF8(GetMessageText());
  if (text.empty() || area.right <= area.left || area.bottom <= area.top) return;
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // Drawn as it stands: an ampersand is a character, never a mnemonic mark.
  const wxSize extent = dc.GetTextExtent(text);
  const platform::POINT at = AlignTextInRect(area, extent.x, extent.y, GetMessageFormat());
  wxDCClipper clip(dc, RectOf(area));
  dc.DrawText(text, at.x, at.y);
}

}  // namespace harrowg9
