/*
 * Gives print option controls their tooltips and reports a number out of range.
 */
#include "harrowg9/printing/gui/option_dialog_tips.h"

#include "common/resource_strings.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

// The loop runs to the end, so the last entry for a control wins; without an entry the control
// keeps the tip it had.
void SetOptionTip(wxWindow& control, int designedId, const std::vector<PrintOptionTip>& tips) {
  for (const PrintOptionTip& tip : tips)
    if (tip.control == designedId) control.SetToolTip(wxString::FromUTF8(LoadResString(tip.text)));
}

void RefuseOutOfRange(wxWindow& dialog, int designedId, const char* caption) {
  // The X and Y scale edits; other controls get the wider range.
  const bool scale = designedId == 3706 || designedId == 3708;
  platform::MessageBox(platform::WindowHandleOf(&dialog),
                       scale ? "Please enter an integer between 1 and 100." : "Please enter an integer between 1 and 9999.",
                       caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
  if (wxWindow* control = dialog.FindWindow(platform::WxIdFromDesigned(designedId))) control->SetFocus();
}

}  // namespace harrowg9
