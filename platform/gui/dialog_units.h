#pragma once
// Dialogs are designed in dialog units (a quarter of the average character width, an eighth of
// the character height of the dialog's font) with designed control ids; these helpers turn the
// designed numbers into pixels and wx ids, through wxWindow::ConvertDialogToPixels of the dialog
// itself so the dialog's font decides.
#include <wx/gdicmn.h>
#include <wx/window.h>

namespace platform {

// A designed rectangle: position and size in dialog units.
struct DialogRect {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
};

wxSize DialogSizeToPixels(const wxWindow& dialog, int cx, int cy);
wxRect DialogRectToPixels(const wxWindow& dialog, const DialogRect& rect);

// Gives the dialog's client area its designed size.
void SetDesignedClientSize(wxWindow& dialog, int cx, int cy);

// Puts a control of the dialog at its designed rectangle (relative to the client area).
void PlaceControl(const wxWindow& dialog, wxWindow& control, const DialogRect& rect);

// The control of the dialog with a designed id; null when there is none.
wxWindow* FindDesignedControl(const wxWindow& dialog, int designedId);

}  // namespace platform
