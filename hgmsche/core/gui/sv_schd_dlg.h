#pragma once
// The script properties dialog: a script's description, schedule type with that type's settings,
// starting time and date and optional ending date. The script is written only on OK, once every
// check has passed (script_schedule_form.h holds the checks and store rules).
#include <map>
#include <string>

#include <wx/dialog.h>

#include "hgmsche/core/script_schedule_form.h"

class wxCheckBox;
class wxChoice;
class wxDatePickerCtrl;
class wxTimePickerCtrl;

namespace hgmsche {

class CSvSchdDlg : public wxDialog {
 public:
  explicit CSvSchdDlg(wxWindow* parent);

  // Set before ShowModal, which answers platform::IDOK when the script was written.
  CSvScript* m_pScript = nullptr;
  bool m_bAddMode = false;
  std::string m_strCaption;  // empty: "Script Properties"

  int ShowModal() override;

  // The script's values into the controls.
  void LoadScript();
  // True when the script was written; otherwise the message was shown and the dialog stays.
  bool StoreScript();
  void OnTypeChanged();

 private:
  wxWindow* Control(int designedId) const;
  ScriptScheduleForm ReadForm() const;
  void ShowForm(const ScriptScheduleForm& form);
  void ApplyRadioRules();
  void OnButton(wxCommandEvent& event);

  wxChoice* type_;
  wxTimePickerCtrl* startTime_;
  wxDatePickerCtrl* startDate_;
  wxCheckBox* hasEndDate_;
  wxDatePickerCtrl* endDate_;
  int shownPosition_ = 0;
  std::map<int, wxWindow*> controls_;
};

}  // namespace hgmsche
