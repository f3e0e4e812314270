/*
 * Draws the task tree's icons in code, so no image file is needed. Picture clears a bitmap to
 * magenta, has one function paint on it and makes the remaining magenta transparent. Coordinates
 * are fixed for 16 by 16 pixels and do not scale with kTaskTreeImageSize.
 */
#include "harrowg9/views/gui/task_tree_images.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "harrowg9/views/task_tree_view.h"

namespace harrowg9 {
namespace {

// A task's picture: a drive-like box in a colour of its source kind, with a light front.
void DrawTask(wxDC& dc, const wxColour& colour) {
  dc.SetPen(wxPen(colour.ChangeLightness(60)));
  dc.SetBrush(wxBrush(colour));
  dc.DrawRoundedRectangle(1, 3, 14, 11, 2);
  dc.SetBrush(wxBrush(colour.ChangeLightness(150)));
  dc.DrawRectangle(3, 9, 10, 3);
}

void DrawFolder(wxDC& dc) {
  const wxColour yellow(232, 184, 48);
  dc.SetPen(wxPen(yellow.ChangeLightness(60)));
  dc.SetBrush(wxBrush(yellow.ChangeLightness(120)));
  dc.DrawRectangle(1, 3, 6, 3);
  dc.SetBrush(wxBrush(yellow));
  // Overlaps the tab's bottom row, y = 5, so tab and body join.
  dc.DrawRectangle(1, 5, 14, 9);
}

// A catalog: a card index, a blue page with lines.
void DrawCatalog(wxDC& dc) {
  dc.SetPen(wxPen(wxColour(30, 60, 140)));
  dc.SetBrush(wxBrush(wxColour(70, 120, 210)));
  dc.DrawRectangle(2, 1, 12, 14);
  dc.SetPen(wxPen(*wxWHITE));
  // Gives three lines, at y = 4, 7 and 10.
  for (int y = 4; y <= 12; y += 3) dc.DrawLine(4, y, 12, y);
}

wxBitmap Picture(int index) {
  wxBitmap bitmap(kTaskTreeImageSize, kTaskTreeImageSize, 32);
  {
    // The inner block ends the DC, and so releases the bitmap, before the mask is made from it.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
    dc.Clear();
    if (index == kFolderImage) {
      DrawFolder(dc);
    } else if (index == kCatalogImage) {
      DrawCatalog(dc);
    } else {
      // The black entry holds the place of index 4, the folder, so later colours keep their own
      // indexes.
      static const wxColour kColours[] = {{90, 120, 160}, {60, 150, 90},  {170, 90, 60},  {120, 90, 170},
                                          {0, 0, 0},      {200, 140, 40}, {50, 140, 160}, {160, 60, 120},
                                          {100, 100, 100}, {140, 160, 40}, {40, 90, 200},  {190, 70, 70},
                                          {80, 170, 140}, {150, 110, 80}, {110, 60, 60},  {60, 110, 60}};
      DrawTask(dc, kColours[index % 16]);
    }
  }
  bitmap.SetMask(new wxMask(bitmap, wxColour(255, 0, 255)));
  return bitmap;
}

}  // namespace

wxImageList* MakeTaskTreeImages() {
  auto* images = new wxImageList(kTaskTreeImageSize, kTaskTreeImageSize, true, kTaskTreeImageCount);
  // The position in the list is the image index, so the pictures must be added in order.
  for (int index = 0; index < kTaskTreeImageCount; ++index) images->Add(Picture(index));
  return images;
}

}  // namespace harrowg9
