/*
 * Paints small icons in code instead of loading them. Each picture goes through Draw, which clears
 * a bitmap to a key colour, runs a paint function over it and turns the colour left over into
 * transparency. Shared painters give the related pictures their common base.
 */
#include "controls/gui/folder_picker_art.h"

#include <wx/dcmemory.h>

namespace harrowg9 {

namespace {

// No painter may use this exact green, or those pixels would turn transparent; the drives' lights
// use darker greens.
const wxColour kMaskColour(0, 255, 0);

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
wxBitmap Draw(int width, int height, void (*paint)(wxDC& dc)) {
  wxBitmap bitmap(width, height, 24);
  {
    // The inner block ends the DC's hold on the bitmap before the mask is built from it.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kMaskColour));
    dc.Clear();
    paint(dc);
  }
  bitmap.SetMask(new wxMask(bitmap, kMaskColour));
  return bitmap;
}

void DriveBody(wxDC& dc, const wxColour& body, const wxColour& light) {
  dc.SetPen(wxPen(wxColour(70, 70, 70)));
  dc.SetBrush(wxBrush(body));
  dc.DrawRectangle(1, 6, 14, 7);
  dc.SetPen(wxPen(light));
  // wxDC leaves out a line's end point, so the light covers the pixels at x = 11 and 12.
  dc.DrawLine(11, 10, 13, 10);
}

void ClosedFolder(wxDC& dc) {
  dc.SetPen(wxPen(wxColour(150, 110, 20)));
  dc.SetBrush(wxBrush(wxColour(240, 200, 90)));
  dc.DrawRectangle(1, 3, 6, 3);
  dc.DrawRectangle(1, 5, 14, 9);
}

void TickBox(wxDC& dc) {
  dc.SetPen(wxPen(wxColour(60, 60, 60)));
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(2, 2, 13, 13);
}

}  // namespace

// The Add calls must stay in the order of FolderTreeImage, since the tree looks pictures up by
// that index.
wxImageList* FolderTreeImages() {
  auto* images = new wxImageList(16, 16, true, 6);
  images->Add(Draw(16, 16, [](wxDC& dc) {
    DriveBody(dc, wxColour(200, 200, 200), wxColour(0, 160, 0));
    dc.SetBrush(wxBrush(wxColour(60, 60, 60)));
    dc.DrawRectangle(3, 8, 6, 2);
  }));
  images->Add(Draw(16, 16, [](wxDC& dc) { DriveBody(dc, wxColour(170, 170, 180), wxColour(0, 200, 0)); }));
  images->Add(Draw(16, 16, [](wxDC& dc) {
    DriveBody(dc, wxColour(170, 170, 180), wxColour(0, 200, 0));
    dc.SetPen(wxPen(wxColour(40, 80, 160), 2));
    dc.DrawLine(8, 13, 8, 15);
    dc.DrawLine(3, 15, 13, 15);
  }));
  images->Add(Draw(16, 16, [](wxDC& dc) {
    dc.SetPen(wxPen(wxColour(90, 90, 110)));
    dc.SetBrush(wxBrush(wxColour(210, 215, 235)));
    dc.DrawCircle(8, 8, 7);
    dc.SetBrush(wxBrush(wxColour(120, 120, 140)));
    dc.DrawCircle(8, 8, 2);
  }));
  images->Add(Draw(16, 16, ClosedFolder));
  // The open folder is the closed one with a lighter slanted flap painted over its front.
  images->Add(Draw(16, 16, [](wxDC& dc) {
    ClosedFolder(dc);
    dc.SetBrush(wxBrush(wxColour(255, 230, 140)));
    const wxPoint flap[] = {{3, 8}, {16, 8}, {13, 14}, {1, 14}};
    dc.DrawPolygon(4, flap);
  }));
  return images;
}

// The position in the list is the tick state: 0 for unticked, 1 for ticked.
wxImageList* TickImages() {
  auto* images = new wxImageList(16, 16, true, 2);
  images->Add(Draw(16, 16, TickBox));
  images->Add(Draw(16, 16, [](wxDC& dc) {
    TickBox(dc);
    dc.SetPen(wxPen(wxColour(0, 0, 0), 2));
    const wxPoint tick[] = {{5, 8}, {7, 11}, {12, 5}};
    dc.DrawLines(3, tick);
  }));
  return images;
}

wxBitmap CreateFolderBitmap() {
  return Draw(19, 18, [](wxDC& dc) {
    dc.SetPen(wxPen(wxColour(150, 110, 20)));
    dc.SetBrush(wxBrush(wxColour(240, 200, 90)));
    dc.DrawRectangle(1, 6, 7, 3);
    dc.DrawRectangle(1, 8, 15, 9);
    dc.SetPen(wxPen(wxColour(200, 60, 0), 2));
    // Two strokes crossing at (15, 4) make the spark at the folder's upper right.
    dc.DrawLine(15, 1, 15, 7);
    dc.DrawLine(12, 4, 18, 4);
  });
}

}  // namespace harrowg9
