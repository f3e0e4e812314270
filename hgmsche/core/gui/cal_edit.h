#pragma once
// The run prompt's read-only text field: the default GUI font in black on the button face, no
// border, and a wheel that turns one line further than the default. Its text comes as runs of
// plain and bold text, never read as markup, so a script's name shows as it stands, whole.
#include <vector>

#include <wx/textctrl.h>

#include "hgmsche/core/prompt_text.h"

namespace hgmsche {

class CCalEdit : public wxTextCtrl {
 public:
  CCalEdit(wxWindow* parent, const wxRect& place);

  // Clears the field and shows the runs in the largest size (down to 7 points) at which the
  // whole text fits; a text longer than that scrolls.
  void SetRtfText(const std::vector<PromptRun>& runs);
};

}  // namespace hgmsche
