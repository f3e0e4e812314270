/*
 * Draws the program's picture with wx calls at whatever size is asked and wraps it as icons. The
 * id lookup sends the two program ids to that drawing and other ids to the task dialog pictures;
 * the overload without a size picks 32 or 16 pixels for the program's ids.
 */
#include "controls/gui/program_icon.h"

#include <wx/dcmemory.h>
#include <wx/icon.h>

#include <algorithm>

#include "controls/gui/task_dialog_icons.h"
#include "controls/icon_ids.h"

namespace harrowg9 {

// A shield of blue with a light band across it: a backup kept safe.
wxBitmap ProgramIconBitmap(int size) {
  wxBitmap bitmap(size, size, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const int margin = size / 8;
    dc.SetPen(wxPen(wxColour(30, 60, 110), std::max(1, size / 16)));
    dc.SetBrush(wxBrush(wxColour(50, 90, 135)));
    // At size 32 the margin is 4, this shape is 24 by 24 with a pen 2 wide, and the band below
    // starts at 12 and is 6 high.
    dc.DrawRoundedRectangle(margin, margin, size - 2 * margin, size - 2 * margin, size / 5.0);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(189, 222, 255)));
    dc.DrawRectangle(margin, size * 2 / 5, size - 2 * margin, size / 5);
  }
  // White is what the background was cleared to, so the mask makes it transparent. The inner scope
  // has to end first: the bitmap must not be selected into a wxMemoryDC here.
  bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
  return bitmap;
}

namespace {

wxIcon IconOfSize(int size) {
  wxIcon icon;
  icon.CopyFromBitmap(ProgramIconBitmap(size));
  return icon;
}

}  // namespace

wxIconBundle ProgramIcons() {
  wxIconBundle icons;
  for (const int size : {16, 32}) icons.AddIcon(IconOfSize(size));
  return icons;
}

wxIcon LoadProgramIcon(platform::UINT iconId) {
  switch (iconId) {
    case IDI_PROGRAM:
      return IconOfSize(32);
    case IDI_PROGRAM_SMALL:
      return IconOfSize(16);
    default:
      return LoadProgramIcon(iconId, 32);
  }
}

wxIcon LoadProgramIcon(platform::UINT iconId, int size) {
  if (iconId == IDI_PROGRAM || iconId == IDI_PROGRAM_SMALL) return IconOfSize(size);
  const wxImage image = TaskDialogIconImage(iconId, size);
  wxIcon icon;
  if (image.IsOk()) icon.CopyFromBitmap(wxBitmap(image));
  return icon;
}

}  // namespace harrowg9
