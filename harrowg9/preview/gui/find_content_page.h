#pragma once
// The "Find" sheet of the preview views: one page with the find text and its history, Whole
// Word, Case Sensitive, exact matching or matching with errors, and Search Comment. OK stores the
// choices (harrowg9/preview/find_settings.h); F1 shows the help topic of the view that asked.
#include <wx/dialog.h>

class wxCheckBox;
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

}  // namespace harrowg9
