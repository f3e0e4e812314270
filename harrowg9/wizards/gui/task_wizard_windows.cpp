/*
 * Connects the task wizard's logic with its windows: page factories are registered by template id
 * and dialogs are given functions that run them. This has to happen before the wizard or one of
 * those dialogs is opened through them. Two helpers for dialogs build the OK and Cancel pair and
 * keep a text field within a length.
 */
#include "harrowg9/wizards/gui/task_wizard_windows.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/textctrl.h>

#include "harrowg9/wizards/add_wizard_code.h"
#include "harrowg9/wizards/add_wizard_destination.h"
#include "harrowg9/wizards/add_wizard_format.h"
#include "harrowg9/wizards/add_wizard_schedule.h"
#include "harrowg9/wizards/add_wizard_sources.h"
#include "harrowg9/wizards/add_wizard_start.h"
#include "harrowg9/wizards/add_wizard_summary.h"
#include "harrowg9/wizards/add_wizard_type.h"
#include "harrowg9/wizards/dynamic_folder_dlg.h"
#include "harrowg9/wizards/password_dlg.h"
#include "harrowg9/wizards/scheduler_dlg.h"
#include "harrowg9/wizards/gui/wizard_page_factories.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

// Each factory casts its page without a check, so the template id and the factory on one line must
// belong to the same page class.
void InstallTaskWizardWindows() {
  WizardPageWindows::Register(CAddWizardStart::kTemplateId, MakeStartPageWindow);
  WizardPageWindows::Register(CAddWizardPage0::kTemplateId, MakeSourcesPageWindow);
  WizardPageWindows::Register(CAddWizardPage00::kTemplateId, MakeFormatPageWindow);
  WizardPageWindows::Register(CAddWizardPage2::kTemplateId, MakeCodePageWindow);
  WizardPageWindows::Register(CAddWizardPage20::kTemplateId, MakeTypePageWindow);
  WizardPageWindows::Register(CAddWizardPage200::kTemplateId, MakeDestinationPageWindow);
  WizardPageWindows::Register(CAddWizardPage21::kTemplateId, MakeSchedulePageWindow);
  WizardPageWindows::Register(CAddWizardPage3::kTemplateId, MakeSummaryPageWindow);
  CDynamicFolderDlg::SetRunner(RunDynamicFolderDialog);
  CPasswordDlg::SetRunner(RunPasswordDialog);
  CScheduler::SetRunner(RunSchedulerDialog);
}

void PlaceOkCancel(wxDialog& dialog) {
  auto* ok = new wxButton(&dialog, platform::WxIdFromDesigned(platform::IDOK), "OK");
  platform::PlaceControl(dialog, *ok, {72, 41, 50, 14});
  ok->SetDefault();
  platform::PlaceControl(dialog, *new wxButton(&dialog, platform::WxIdFromDesigned(platform::IDCANCEL), "Cancel"),
                         {129, 41, 50, 14});
  // Escape answers as Cancel, while Return presses OK, the default button.
  dialog.SetEscapeId(platform::WxIdFromDesigned(platform::IDCANCEL));
}

// Cuts the text after each change, which also catches pasted text. The control must outlive the
// handler, which holds it by reference.
void LimitMultiLineText(wxTextCtrl& edit, long limit) {
  edit.Bind(wxEVT_TEXT, [&edit, limit](wxCommandEvent& event) {
    event.Skip();
    if (edit.GetLastPosition() <= limit) return;
    const long insertion = edit.GetInsertionPoint();
    // ChangeValue raises no text event, so the handler does not call itself. Text of 130
    // characters under a limit of 100 is cut to 100, and a caret at 130 moves to 100.
    edit.ChangeValue(edit.GetValue().Left(limit));
    edit.SetInsertionPoint(std::min(insertion, limit));
  });
}

}  // namespace harrowg9
