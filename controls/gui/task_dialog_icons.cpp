// The task dialog's pictures: round signs for error, information and question, a triangle for
// warning, a shield, and the command links' arrow in two shades.
#include "controls/gui/task_dialog_icons.h"

#include <wx/graphics.h>
#include <wx/image.h>

#include <memory>

#include "controls/icon_ids.h"

namespace harrowg9 {

namespace {

// Draws a filled disc with a darker rim and centres the mark by its measured size. The half-pixel
// offset puts the one-pixel outline on pixel centres.
void RoundSign(wxGraphicsContext& gc, double size, const wxColour& fill, const wxString& mark) {
  gc.SetPen(wxPen(fill.ChangeLightness(70), 1));
  gc.SetBrush(wxBrush(fill));
  gc.DrawEllipse(0.5, 0.5, size - 1.5, size - 1.5);
  gc.SetFont(wxFont(wxFontInfo(wxSize(0, static_cast<int>(size * 0.7))).Bold().Family(wxFONTFAMILY_SWISS)),
             *wxWHITE);
  double width = 0, height = 0;
  gc.GetTextExtent(mark, &width, &height);
  gc.DrawText(mark, (size - width) / 2, (size - height) / 2);
}

void WarningSign(wxGraphicsContext& gc, double size) {
  wxGraphicsPath triangle = gc.CreatePath();
  triangle.MoveToPoint(size / 2, 1);
  triangle.AddLineToPoint(size - 1, size - 2);
  triangle.AddLineToPoint(1, size - 2);
  triangle.CloseSubpath();
  gc.SetPen(wxPen(wxColour(150, 110, 0), 1));
  gc.SetBrush(wxBrush(wxColour(255, 200, 30)));
  gc.DrawPath(triangle);
  gc.SetFont(wxFont(wxFontInfo(wxSize(0, static_cast<int>(size * 0.6))).Bold().Family(wxFONTFAMILY_SWISS)),
             *wxBLACK);
  double width = 0, height = 0;
  gc.GetTextExtent("!", &width, &height);
  // The mark hangs from a fixed foot, since a triangle has its room low down: at size 32 its text
  // box ends at about 29.4, whatever the height of the font.
  gc.DrawText("!", (size - width) / 2, size * 0.92 - height);
}

void Shield(wxGraphicsContext& gc, double size) {
  wxGraphicsPath shield = gc.CreatePath();
  shield.MoveToPoint(size / 2, 1);
  shield.AddLineToPoint(size - 2, size * 0.2);
  shield.AddQuadCurveToPoint(size - 2, size * 0.75, size / 2, size - 1);
  shield.AddQuadCurveToPoint(2, size * 0.75, 2, size * 0.2);
  shield.CloseSubpath();
  gc.SetPen(wxPen(wxColour(30, 60, 110), 1));
  gc.SetBrush(wxBrush(wxColour(40, 90, 170)));
  gc.DrawPath(shield);
  gc.SetPen(*wxTRANSPARENT_PEN);
  gc.SetBrush(wxBrush(wxColour(250, 200, 40)));
  // The two gold fields meet at the centre: at size 32 the upper right one spans x 16 to 29 and y
  // 6.4 to 16, the lower left one x 3 to 16 and y 16 to 25.6.
  gc.DrawRectangle(size / 2, size * 0.2, size / 2 - 3, size * 0.3);
  gc.DrawRectangle(3, size * 0.5, size / 2 - 3, size * 0.3);
}

void Arrow(wxGraphicsContext& gc, double size, bool hot) {
  gc.SetPen(*wxTRANSPARENT_PEN);
  gc.SetBrush(wxBrush(hot ? wxColour(40, 170, 60) : wxColour(20, 130, 40)));
  gc.DrawEllipse(0.5, 0.5, size - 1, size - 1);
  wxGraphicsPath arrow = gc.CreatePath();
  arrow.MoveToPoint(size * 0.25, size / 2);
  arrow.AddLineToPoint(size * 0.72, size / 2);
  arrow.MoveToPoint(size * 0.5, size * 0.28);
  arrow.AddLineToPoint(size * 0.74, size / 2);
  arrow.AddLineToPoint(size * 0.5, size * 0.72);
  // The line is an eighth of the size but at least one pixel: 2 at size 16, 4 at size 32.
  gc.SetPen(wxPen(*wxWHITE, std::max(1.0, size / 8)));
  gc.StrokePath(arrow);
}

}  // namespace

// All shapes are given as parts of the size, so one routine serves both small and large pictures.
// An unknown id, or a failure to get a graphics context, gives an image that is not IsOk().
wxImage TaskDialogIconImage(platform::UINT iconId, int size) {
  wxImage image(size, size, true);
  image.InitAlpha();
  // InitAlpha leaves the new image opaque, so the alpha is cleared to make the area around the
  // shape transparent.
  std::fill_n(image.GetAlpha(), size * size, 0);
  {
    // The context writes its drawing back to the image when it is destroyed, so this inner block
    // must end before the image is returned.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (!gc) return wxImage();
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    const double s = size;
    switch (iconId) {
      case IDI_TD_ERROR:
        RoundSign(*gc, s, wxColour(200, 30, 30), "X");
        break;
      case IDI_TD_INFORMATION:
        RoundSign(*gc, s, wxColour(30, 90, 200), "i");
        break;
      case IDI_TD_QUESTION:
        RoundSign(*gc, s, wxColour(30, 90, 200), "?");
        break;
      case IDI_TD_WARNING:
        WarningSign(*gc, s);
        break;
      case IDI_TD_SHIELD:
        Shield(*gc, s);
        break;
      case IDI_TD_ARROW:
      case IDI_TD_ARROW_HOT:
        Arrow(*gc, s, iconId == IDI_TD_ARROW_HOT);
        break;
      default:
        return wxImage();
    }
  }
  return image;
}

}  // namespace harrowg9
