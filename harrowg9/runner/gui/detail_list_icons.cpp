/*
 * Paints the detail list's icons at run time and hands them out as one image list.
 * MakeDetailListIcons has DrawIcon draw an arrow or a dot for each entry. The order of the Add
 * calls is a contract, because a detail line picks its icon by index.
 */
#include "harrowg9/runner/gui/detail_list_icons.h"

#include <wx/dcmemory.h>

namespace harrowg9 {

namespace {

constexpr int kSize = 16;

enum class Mark { ArrowLeft, ArrowRight, Dot };

wxBitmap DrawIcon(Mark mark, const wxColour& colour) {
  wxBitmap bitmap(kSize, kSize, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(colour.ChangeLightness(60)));
    dc.SetBrush(wxBrush(colour));
    if (mark == Mark::Dot) {
      dc.DrawCircle(kSize / 2, kSize / 2, 5);
    } else {
      const bool left = mark == Mark::ArrowLeft;
      // The two arrows mirror each other as 15 - x: the tip at 2 becomes 13, and the neck at 8
      // becomes 7.
      const wxPoint arrow[] = {{left ? 2 : 13, 8}, {left ? 8 : 7, 2}, {left ? 8 : 7, 5}, {left ? 13 : 2, 5},
                               {left ? 13 : 2, 11}, {left ? 8 : 7, 11}, {left ? 8 : 7, 14}};
      dc.DrawPolygon(static_cast<int>(std::size(arrow)), arrow);
    }
  }
  // White turns transparent here. The block above has ended, so the memory DC has let go of the
  // bitmap.
  bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
  return bitmap;
}

}  // namespace

wxImageList* MakeDetailListIcons() {
  auto* icons = new wxImageList(kSize, kSize, true, 6);
  icons->Add(DrawIcon(Mark::ArrowLeft, wxColour(40, 150, 60)));    // receive
  icons->Add(DrawIcon(Mark::ArrowRight, wxColour(50, 90, 200)));   // send, status, error
  icons->Add(DrawIcon(Mark::Dot, wxColour(230, 190, 40)));         // connecting
  icons->Add(DrawIcon(Mark::Dot, wxColour(40, 150, 60)));          // connected
  icons->Add(DrawIcon(Mark::Dot, wxColour(210, 40, 40)));          // connect failed
  icons->Add(DrawIcon(Mark::Dot, wxColour(140, 140, 140)));        // disconnected
  return icons;
}

}  // namespace harrowg9
