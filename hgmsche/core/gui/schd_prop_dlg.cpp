/*
 * Carries one task through a two-page sheet: a page's controls are filled on its first showing,
 * read back into a plain form struct on OK, checked, and only then written to the task. Leaving
 * the program page puts its command text into the task's secondText, the one field written before
 * OK, and the options page reads it when first shown, so the leave has to come first. Each page's
 * shown_ flag marks whether its controls hold task data; checking and storing pass over a page
 * without it.
 */
#include "hgmsche/core/gui/schd_prop_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <system_error>

#include "common/resource_strings.h"
#include "hgmsche/core/dialog_number.h"
#include "hgmsche/core/dir_sel_dialog.h"
#include "hgmsche/core/gui/number_spin.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace hgmsche {

namespace {

constexpr int IDD_TASK_PROPERTIES = 132;
constexpr int IDD_PROGRAM_PAGE = 130;
constexpr int IDD_OPTIONS_PAGE = 138;
constexpr platform::UINT kProgramTabText = 129;
constexpr platform::UINT kOptionsTabText = 131;
// A string number, so it does not clash with the page id of the same value above.
constexpr platform::UINT kSelectProgramTitle = 138;
constexpr platform::UINT kProgramFilter = 139;
constexpr platform::UINT kPropertiesTitleText = 57344;
// The sheet adds 8 to the width and 16 to the height, and the dialog adds 44 to the height. That
// leaves 194 - 166 = 28 units under the sheet for the button row.
constexpr int kPageWidth = 304;
constexpr int kPageHeight = 150;
constexpr int kPropertiesRowHeight = 14;

int Id(int designedId) { return platform::WxIdFromDesigned(designedId); }

// The cast is unchecked and callers use the result without a null test, so the id must belong to a
// text control of this very page.
wxTextCtrl* Edit(const wxWindow& page, int designedId) {
  return static_cast<wxTextCtrl*>(platform::FindDesignedControl(page, designedId));
}
wxCheckBox* Check(const wxWindow& page, int designedId) {
  return static_cast<wxCheckBox*>(platform::FindDesignedControl(page, designedId));
}

std::string EditText(const wxWindow& page, int designedId) { return Edit(page, designedId)->GetValue().utf8_string(); }

// The process's current folder is the same after a picker as before it.
class CurrentFolderKept {
 public:
  CurrentFolderKept() : folder_(std::filesystem::current_path(error_)) {}
  ~CurrentFolderKept() {
    // Skipped when the folder could not be read at the start, as there is nothing to go back to.
    // The error_code overload reports failure without throwing, which a destructor must not do.
    if (!error_) std::filesystem::current_path(folder_, error_);
  }
  CurrentFolderKept(const CurrentFolderKept&) = delete;
  CurrentFolderKept& operator=(const CurrentFolderKept&) = delete;

 private:
  // Must stay declared before folder_: members are initialized in declaration order, and folder_'s
  // initializer writes into this one.
  std::error_code error_;
  std::filesystem::path folder_;
};

// Shows the page in its sheet when the sheet shows another.
void BringToFront(wxWindow& page) {
  // ChangeSelection sends no page events, so neither the leave nor the first-show handler runs
  // here. Validate calls this only for a page already shown, which therefore needs no filling.
  if (auto* sheet = dynamic_cast<wxNotebook*>(page.GetParent())) {
    const int index = sheet->FindPage(&page);
    if (index != wxNOT_FOUND && index != sheet->GetSelection()) sheet->ChangeSelection(static_cast<std::size_t>(index));
  }
}

}  // namespace

void ShowPageMessage(wxWindow& window, const std::string& message, int control) {
  platform::MessageBox(platform::WindowHandleOf(wxGetTopLevelParent(&window)), message,
                       LoadResString(kPropertiesTitleText), platform::MB_OK | platform::MB_ICONWARNING);
  // The focus moves after the box has been answered; an id without a control in the window leaves
  // it where it was.
  if (wxWindow* focus = platform::FindDesignedControl(window, control)) focus->SetFocus();
}

CSchdProgPage::CSchdProgPage(wxWindow* parent) : wxPanel(parent, Id(IDD_PROGRAM_PAGE)) {
  const auto place = [this](wxWindow* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
  };
  const std::pair<int, const char*> edits[] = {{IDC_TASK_DESCRIPTION, "Description:"},
                                               {IDC_TASK_COMMAND, "Command:"},
                                               {IDC_TASK_PARAMETERS, "Parameters:"},
                                               {IDC_TASK_FOLDER, "Working folder:"}};
  // Rows are 22 units apart: 8, 30, 52 and 74, leaving y at 96 for the window style. The two
  // buttons below repeat 30 and 74 as fixed numbers, so a changed start, step or order of rows
  // must be carried over to them.
  int y = 8;
  for (const auto& [control, label] : edits) {
    place(new wxStaticText(this, wxID_ANY, label), {7, y + 3, 56, 8});
    const bool withButton = control == IDC_TASK_COMMAND || control == IDC_TASK_FOLDER;
    // A full edit ends at 66 + 230 = 296, the same right edge as the Browse button (244 + 52). The
    // shorter one ends at 240, 4 units before its button.
    place(new wxTextCtrl(this, Id(control), ""), {66, y, withButton ? 174 : 230, kPropertiesRowHeight});
    y += 22;
  }
  auto* browse = new wxButton(this, Id(IDC_TASK_BROWSE), "Browse...");
  place(browse, {244, 30, 52, kPropertiesRowHeight});
  auto* pick = new wxButton(this, Id(IDC_TASK_FOLDER_PICK), "...");
  place(pick, {244, 74, 20, kPropertiesRowHeight});
  place(new wxStaticText(this, wxID_ANY, "Window style:"), {7, y + 3, 56, 8});
  auto* style = new wxChoice(this, Id(IDC_TASK_WINDOW_STYLE));
  // The position in this list is the form's windowStyle value, so the order must not change:
  // "Maximized" is 2.
  for (const char* name : {"Normal", "Minimized", "Maximized", "Hidden"}) style->Append(name);
  place(style, {66, y, 80, kPropertiesRowHeight});
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
  pick->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPickFolder(); });
}

void CSchdProgPage::OnFirstShow(const CSvTask& task) {
  // Later showings keep what the user has typed instead of loading the task over it.
  if (shown_) return;
  shown_ = true;
  const ProgramPageForm form = LoadProgramPage(task);
  Edit(*this, IDC_TASK_DESCRIPTION)->ChangeValue(wxString::FromUTF8(form.description));
  Edit(*this, IDC_TASK_COMMAND)->ChangeValue(wxString::FromUTF8(form.command));
  Edit(*this, IDC_TASK_PARAMETERS)->ChangeValue(wxString::FromUTF8(form.parameters));
  Edit(*this, IDC_TASK_FOLDER)->ChangeValue(wxString::FromUTF8(form.folder));
  static_cast<wxChoice*>(platform::FindDesignedControl(*this, IDC_TASK_WINDOW_STYLE))->SetSelection(form.windowStyle);
}

void CSchdProgPage::OnLeave(CSvTask& task) const {
  // Without the test, the empty edit of a page never filled would replace the text in the task.
  if (shown_) task.secondText = EditText(*this, IDC_TASK_COMMAND).substr(0, kFieldTextLimit);
}

ProgramPageForm CSchdProgPage::ReadForm() const {
  const int style = static_cast<wxChoice*>(platform::FindDesignedControl(*this, IDC_TASK_WINDOW_STYLE))->GetSelection();
  // The values follow the field order of ProgramPageForm. No selection counts as 0, the first
  // style in the list.
  return {EditText(*this, IDC_TASK_DESCRIPTION), EditText(*this, IDC_TASK_COMMAND), EditText(*this, IDC_TASK_PARAMETERS),
          EditText(*this, IDC_TASK_FOLDER), style == wxNOT_FOUND ? 0 : style};
}

bool CSchdProgPage::Validate() {
  if (!shown_) return true;
  // Checks the controls' current contents, not the task, which is still unchanged at this point.
  const PageCheck check = CheckProgramPage(ReadForm());
  if (check.accepted) return true;
  BringToFront(*this);
  ShowPageMessage(*this, check.message, check.control);
  return false;
}

void CSchdProgPage::Store(CSvTask& task) const {
  if (shown_) StoreProgramPage(ReadForm(), task);
}

void CSchdProgPage::OnBrowse() {
  platform::FileDialogRequest request;
  request.owner = platform::WindowHandleOf(wxGetTopLevelParent(this));
  request.title = LoadResString(kSelectProgramTitle);
  request.filter = LoadResString(kProgramFilter);
  request.fileName = EditText(*this, IDC_TASK_COMMAND);
  request.flags = platform::OFN_HIDEREADONLY | platform::OFN_FILEMUSTEXIST | platform::OFN_PATHMUSTEXIST;
  platform::FileDialogResult result;
  bool chosen = false;
  {
    // The inner block ends the guard's life as soon as the picker returns, so the folder is
    // restored before the result is used.
    const CurrentFolderKept kept;
    chosen = platform::CurrentPrompter()->FileDialog(request, result) && !result.paths.empty();
  }
  if (chosen) Edit(*this, IDC_TASK_COMMAND)->SetValue(wxString::FromUTF8(result.paths.front()));
}

void CSchdProgPage::OnPickFolder() {
  CDirSelDialog dialog(platform::WindowHandleOf(wxGetTopLevelParent(this)));
  dialog.m_strStartFolder = EditText(*this, IDC_TASK_FOLDER);
  int result = 0;
  {
    const CurrentFolderKept kept;
    result = dialog.DoModal();
  }
  // Any other answer leaves the typed folder as it was.
  if (result == 1) Edit(*this, IDC_TASK_FOLDER)->SetValue(wxString::FromUTF8(dialog.m_strPath));
}

CSvOptPage::CSvOptPage(wxWindow* parent) : wxPanel(parent, Id(IDD_OPTIONS_PAGE)) {
  const auto place = [this](wxWindow* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
  };
  place(new wxStaticText(this, wxID_ANY,
                         "For multiple tasks, you can make one task running after another task by check off this "
                         "option. "),
        {7, 6, 290, 16});
  place(new wxCheckBox(this, Id(IDC_TASK_WAIT), "Wait for completion and start next task"), {14, 24, 220, 10});
  place(new wxStaticText(this, wxID_ANY,
                         "If one task can't complete, you have options to stop the task and cancel the script. "),
        {7, 42, 290, 16});
  auto* stop = new wxCheckBox(this, Id(IDC_TASK_STOP), "Stop the task if it runs for:");
  place(stop, {14, 62, 110, 10});
  // Builds one number box with its spin and unit label; x is the left edge of the box. For the
  // hours, the box covers 126 to 154 and the label starts at 156 plus the spin's width.
  const auto number = [&](int box, int spin, int x, int high, const char* label) {
    AddNumberSpin(*this, box, spin, {x, 60, 28, kPropertiesRowHeight}, 0, high)->ChangeValue("0");
    place(new wxStaticText(this, wxID_ANY, label), {x + 30 + kSpinWidth, 63, 20, 8});
  };
  number(IDC_TASK_HOURS, IDC_TASK_HOURS_SPIN, 126, 999, "hrs");
  number(IDC_TASK_MINUTES, IDC_TASK_MINUTES_SPIN, 212, 59, "mins");
  place(new wxCheckBox(this, Id(IDC_TASK_CANCEL_SCRIPT), "Cancel script if the task can't complete."),
        {14, 80, 220, 10});
  place(new wxStaticText(this, wxID_ANY, "You have option to remove the script, if it is not going to run again."),
        {7, 98, 290, 16});
  place(new wxCheckBox(this, Id(IDC_TASK_DELETE_SCRIPT), "Remove  the script if it is not scheduled to run again."),
        {14, 118, 230, 10});
  // Fires only for the user's clicks; SetValue from code sends no event.
  stop->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { EnableDuration(event.IsChecked()); });
}

void CSvOptPage::EnableDuration(bool enable) {
  for (const int control : {IDC_TASK_HOURS, IDC_TASK_HOURS_SPIN, IDC_TASK_MINUTES, IDC_TASK_MINUTES_SPIN})
    platform::FindDesignedControl(*this, control)->Enable(enable);
}

void CSvOptPage::OnFirstShow(const CSvTask& task) {
  if (shown_) return;
  shown_ = true;
  const OptionsPageForm form = LoadOptionsPage(task);
  // Relies on OnLeave having stored the command text just before this page came up.
  Check(*this, IDC_TASK_STOP)->Enable(StopTaskOffered(task.secondText));
  Check(*this, IDC_TASK_WAIT)->SetValue(form.wait);
  Check(*this, IDC_TASK_STOP)->SetValue(form.endTask);
  Edit(*this, IDC_TASK_HOURS)->ChangeValue(wxString::FromUTF8(form.hours));
  Edit(*this, IDC_TASK_MINUTES)->ChangeValue(wxString::FromUTF8(form.minutes));
  Check(*this, IDC_TASK_CANCEL_SCRIPT)->SetValue(form.cancel);
  Check(*this, IDC_TASK_DELETE_SCRIPT)->SetValue(form.deleteAfterRun);
  // Called directly because setting the check box above does not reach its handler.
  EnableDuration(form.endTask);
}

OptionsPageForm CSvOptPage::ReadForm() const {
  // Hours and minutes stay text here, so CheckOptionsPage judges exactly what was typed.
  return {Check(*this, IDC_TASK_WAIT)->GetValue(),         Check(*this, IDC_TASK_STOP)->GetValue(),
          EditText(*this, IDC_TASK_HOURS),                     EditText(*this, IDC_TASK_MINUTES),
          Check(*this, IDC_TASK_CANCEL_SCRIPT)->GetValue(), Check(*this, IDC_TASK_DELETE_SCRIPT)->GetValue()};
}

bool CSvOptPage::Validate() {
  if (!shown_) return true;
  const PageCheck check = CheckOptionsPage(ReadForm());
  if (check.accepted) return true;
  BringToFront(*this);
  ShowPageMessage(*this, check.message, check.control);
  return false;
}

void CSvOptPage::Store(CSvTask& task) const {
  // Does no checking of its own; OnOK calls it after both pages have passed Validate.
  if (shown_) StoreOptionsPage(ReadForm(), task);
}

CSchdPropDlg::CSchdPropDlg(wxWindow* parent)
    : wxDialog(parent, Id(IDD_TASK_PROPERTIES), "Task properties") {
  platform::SetDesignedClientSize(*this, kPageWidth + 8, kPageHeight + 44);
  sheet_ = new wxNotebook(this, wxID_ANY);
  platform::PlaceControl(*this, *sheet_, {0, 0, kPageWidth + 8, kPageHeight + 16});
  programPage_ = new CSchdProgPage(sheet_);
  optionsPage_ = new CSvOptPage(sheet_);
  // Selected before the page handlers are bound, so they do not run during construction, while
  // m_pTask is still null. ShowModal fills this page instead.
  sheet_->AddPage(programPage_, wxString::FromUTF8(LoadResString(kProgramTabText)), true);
  sheet_->AddPage(optionsPage_, wxString::FromUTF8(LoadResString(kOptionsTabText)));
  sheet_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CSchdPropDlg::OnPageChanging, this);
  sheet_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CSchdPropDlg::OnPageChanged, this);
  auto* ok = new wxButton(this, Id(platform::IDOK), "OK");
  platform::PlaceControl(*this, *ok, {kPageWidth - 98, kPageHeight + 24, 50, kPropertiesRowHeight});
  ok->SetDefault();
  platform::PlaceControl(*this, *new wxButton(this, Id(platform::IDCANCEL), "Cancel"),
                         {kPageWidth - 42, kPageHeight + 24, 50, kPropertiesRowHeight});
  SetEscapeId(Id(platform::IDCANCEL));
  // Button clicks travel up from child to parent, so this one handler serves OK and Cancel. The
  // pages' own buttons handle their clicks without Skip, and those do not arrive here.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    const int designed = platform::DesignedIdFromWx(event.GetId());
    if (designed == platform::IDOK) {
      OnOK();
    } else if (designed == platform::IDCANCEL) {
      // Ends with the designed number, not the wx id, as OnOK does, so callers compare with
      // platform::IDOK.
      EndModal(platform::IDCANCEL);
    } else {
      event.Skip();
    }
  });
}

int CSchdPropDlg::ShowModal() {
  if (!m_strCaption.empty()) SetTitle(wxString::FromUTF8(m_strCaption));
  // Without a task the page stays unfilled and OnOK returns at once, which leaves Cancel as the
  // way out.
  if (m_pTask != nullptr) programPage_->OnFirstShow(*m_pTask);
  platform::FindDesignedControl(*programPage_, IDC_TASK_DESCRIPTION)->SetFocus();
  return wxDialog::ShowModal();
}

void CSchdPropDlg::OnPageChanging(wxBookCtrlEvent& event) {
  // Runs before the new page is shown, so the options page finds the current command text. Nothing
  // is checked here, and the user may switch pages with unfinished entries.
  if (m_pTask != nullptr && event.GetOldSelection() == sheet_->FindPage(programPage_)) programPage_->OnLeave(*m_pTask);
  event.Skip();
}

void CSchdPropDlg::OnPageChanged(wxBookCtrlEvent& event) {
  if (m_pTask != nullptr && event.GetSelection() == sheet_->FindPage(optionsPage_)) optionsPage_->OnFirstShow(*m_pTask);
  event.Skip();
}

void CSchdPropDlg::OnOK() {
  // Both checks come before either store, so a refused options page leaves the program page's
  // values unwritten too. The program page goes first, and its failure keeps the second message
  // from appearing.
  if (m_pTask == nullptr || !programPage_->Validate() || !optionsPage_->Validate()) return;
  programPage_->Store(*m_pTask);
  optionsPage_->Store(*m_pTask);
  EndModal(platform::IDOK);
}

}  // namespace hgmsche
