#pragma once
// The task properties dialog: a sheet of the program page and the options page over one task,
// with OK and Cancel. OK writes the task only when both pages' checks pass; a page the user never
// opened changes nothing (task_properties_form.h holds the checks and store rules).
#include <string>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "hgmsche/core/task_properties_form.h"

class wxBookCtrlEvent;
class wxNotebook;

namespace hgmsche {

class CSchdProgPage : public wxPanel {
 public:
  explicit CSchdProgPage(wxWindow* parent);
  // Fills the controls from the task the first time the page shows.
  void OnFirstShow(const CSvTask& task);
  // Copies the command text into the task's scratch command text, which the options page reads.
  void OnLeave(CSvTask& task) const;
  bool WasShown() const { return shown_; }
  // Accepted (also when the page was never shown) or the message was shown and the field focused.
  bool Validate() override;
  void Store(CSvTask& task) const;

 private:
  ProgramPageForm ReadForm() const;
  void OnBrowse();
  void OnPickFolder();
  bool shown_ = false;
};

class CSvOptPage : public wxPanel {
 public:
  explicit CSvOptPage(wxWindow* parent);
  void OnFirstShow(const CSvTask& task);
  bool WasShown() const { return shown_; }
  bool Validate() override;
  void Store(CSvTask& task) const;

 private:
  OptionsPageForm ReadForm() const;
  void EnableDuration(bool enable);
  bool shown_ = false;
};

class CSchdPropDlg : public wxDialog {
 public:
  explicit CSchdPropDlg(wxWindow* parent);

  // Set before ShowModal, which answers platform::IDOK when the task was written.
  CSvTask* m_pTask = nullptr;
  std::string m_strCaption;  // empty: "Task properties"

  int ShowModal() override;

  CSchdProgPage& ProgramPage() const { return *programPage_; }
  CSvOptPage& OptionsPage() const { return *optionsPage_; }

 private:
  void OnPageChanging(wxBookCtrlEvent& event);
  void OnPageChanged(wxBookCtrlEvent& event);
  void OnOK();

  wxNotebook* sheet_;
  CSchdProgPage* programPage_;
  CSvOptPage* optionsPage_;
};

// A warning box over the window, the scheduler's title as caption; then the control (a designed
// id inside the window) takes the focus.
void ShowPageMessage(wxWindow& window, const std::string& message, int control);

}  // namespace hgmsche
