#pragma once
// The "Find" sheet of the preview views: one page with the find text and its history, Whole
// Word, Case Sensitive, exact matching or matching with errors, and Search Comment. OK stores the
// choices (harrowg9/preview/find_settings.h); F1 shows the help topic of the view that asked.
#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;
class wxComboBox;
class wxRadioButton;

namespace harrowg9 {

class CFindContentPage : public wxDialog {
 public:
  enum Caller { kSheetView = 0, kGeneralView = 1 };
  static constexpr int kTemplateId = 3992;
  static constexpr int IDC_FIND_TEXT = 1152;
  static constexpr int IDC_WHOLE_WORD = 3505;
  static constexpr int IDC_MATCH_CASE = 3501;
  static constexpr int IDC_EXACT = 3503;
  static constexpr int IDC_WITH_ERRORS = 3504;
  static constexpr int IDC_SEARCH_COMMENT = 3110;

  CFindContentPage(wxWindow* parent, Caller caller);

 private:
  void SyncWholeWord();
  void OnOk();

  Caller caller_;
  wxComboBox* text_ = nullptr;
  wxCheckBox* wholeWord_ = nullptr;
  wxCheckBox* matchCase_ = nullptr;
  wxRadioButton* exact_ = nullptr;
  wxRadioButton* withErrors_ = nullptr;
  wxCheckBox* searchComment_ = nullptr;
  bool textChanged_ = false;
};

// The find page over a view's tool bar edit: the edit's text is offered, and after OK the stored
// text is written back into the edit. True when the user chose OK (and a settings block exists).
bool AskFindText(wxWindow* parent, wxTextCtrl* edit, CFindContentPage::Caller caller);

}  // namespace harrowg9
