/*
 * Turns designed positions, sizes and ids into pixels and wx ids; each conversion asks the dialog
 * itself, so a result holds only for the font the dialog has at the time of the call.
 */
#include "platform/gui/dialog_units.h"

#include "platform/gui/command_ids.h"

namespace platform {

wxSize DialogSizeToPixels(const wxWindow& dialog, int cx, int cy) {
  return dialog.ConvertDialogToPixels(wxSize(cx, cy));
}

wxRect DialogRectToPixels(const wxWindow& dialog, const DialogRect& rect) {
  return wxRect(dialog.ConvertDialogToPixels(wxPoint(rect.x, rect.y)), DialogSizeToPixels(dialog, rect.cx, rect.cy));
}

void SetDesignedClientSize(wxWindow& dialog, int cx, int cy) {
  dialog.SetClientSize(DialogSizeToPixels(dialog, cx, cy));
}

void PlaceControl(const wxWindow& dialog, wxWindow& control, const DialogRect& rect) {
  control.SetSize(DialogRectToPixels(dialog, rect));
}

wxWindow* FindDesignedControl(const wxWindow& dialog, int designedId) {
  const int wxId = WxIdFromDesigned(designedId);
  // wxID_ANY names no particular control, so it is not searched for.
  return wxId == wxID_ANY ? nullptr : dialog.FindWindow(wxId);
}

}  // namespace platform
