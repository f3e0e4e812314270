/*
 * Moves the focus to an enabled fallback when no control has it, or its holder is disabled or in
 * another top-level window.
 */
#include "falkwren/gui/keep_focus.h"

#include <wx/toplevel.h>

namespace falkwren {

void KeepFocusIn(wxWindow& dialog, wxWindow& fallback) {
  wxWindow* focus = wxWindow::FindFocus();
  if (fallback.IsEnabled() && (!focus || !focus->IsEnabled() || wxGetTopLevelParent(focus) != &dialog))
    fallback.SetFocus();
}

}  // namespace falkwren
