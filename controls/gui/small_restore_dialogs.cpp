/*
 * Runs two modal dialogs on the main thread for callers that may be elsewhere: one lists skipped
 * names, the other asks for a backup drive. The Show functions build the dialog on the stack, wait
 * until it closes and, for the drive, copy the answer out. Controls are made with designed ids and
 * placed in dialog units after the client size is set.
 */
#include "controls/gui/small_restore_dialogs.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/shell_open_helpers.h"
#include "controls/backup_drive_question.h"
#include "controls/browse_for_folder.h"
#include "controls/gui/program_icon.h"
#include "controls/gui/small_icon_list.h"
#include "platform/base/string_table.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_binding.h"
#include "platform/process/shell_special_folders.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr int kSkipListId = 22915;
constexpr int kNameColumnWidth = 800;
constexpr UINT kNameColumnText = 65035;
constexpr int kDriveEditId = 1182;
constexpr int kDrivePromptId = 1032;
constexpr int kBrowseId = 1093;
constexpr UINT kSelectDriveTitle = 44061;
constexpr int kDriveBufferSize = 518;

class SkipFileDlg : public wxDialog {
 public:
  SkipFileDlg(wxWindow* parent, const std::vector<std::string>& names)
      : wxDialog(parent, wxID_ANY, "Skip Report", wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    SetIcons(ProgramIcons());
    auto* caption = new wxStaticText(this, wxID_ANY, "The following files have been skipped:");
    list_ = new wxListCtrl(this, WxIdFromDesigned(kSkipListId), wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    auto* ok = new wxButton(this, WxIdFromDesigned(IDOK), "OK");
    ok->SetDefault();
    SetAffirmativeId(ok->GetId());
    // OK is also the escape button, so Escape closes the report in the same way.
    SetEscapeId(ok->GetId());
    SetDesignedClientSize(*this, 280, 180);
    PlaceControl(*this, *caption, {7, 7, 266, 9});
    PlaceControl(*this, *list_, {7, 19, 266, 134});
    PlaceControl(*this, *ok, {115, 159, 50, 14});

    list_->InsertColumn(0, wxString::FromUTF8(LoadResString(kNameColumnText)), wxLIST_FORMAT_LEFT, kNameColumnWidth);
    // SetImageList, unlike AssignImageList, leaves the ownership with icons_, which is why the
    // list is a member. Images added to it by IndexOf while the rows are filled are seen by the
    // control.
    list_->SetImageList(&icons_.Images(), wxIMAGE_LIST_SMALL);
    long row = 0;
    // Rows keep the order of the names, and a name given twice gets two rows. The icon is chosen
    // from the name alone.
    for (const std::string& name : names)
      list_->InsertItem(row++, wxString::FromUTF8(name), icons_.IndexOf(GetSmallIconIndexByName(name)));
    ok->SetFocus();
  }

 private:
  wxListCtrl* list_ = nullptr;
  SmallIconList icons_;
};

// Asks for a drive by typing or browsing. Either way the text lands in the edit box, and only OnOK
// moves it to drive_, once ExchangeDrivePath has accepted it.
class CChangeDriveDlg : public wxDialog {
 public:
  explicit CChangeDriveDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Enter Backup Drive") {
    SetIcons(ProgramIcons());
    auto* prompt = new wxStaticText(this, WxIdFromDesigned(kDrivePromptId),
                                    "Please enter or select a drive you want to back up to:");
    edit_ = new wxTextCtrl(this, WxIdFromDesigned(kDriveEditId), "");
    auto* browse = new wxButton(this, WxIdFromDesigned(kBrowseId), "Browse...");
    // An empty sunken text 2 units high serves as the dividing line above the buttons.
    auto* frame = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    auto* ok = new wxButton(this, WxIdFromDesigned(IDOK), "OK");
    auto* cancel = new wxButton(this, WxIdFromDesigned(IDCANCEL), "Cancel");
    ok->SetDefault();
    // Cancel has no handler of its own: wx ends the dialog for the escape id with a result other
    // than wxID_OK, so ShowChangeDriveDlg returns no drive.
    SetEscapeId(cancel->GetId());
    SetDesignedClientSize(*this, 230, 76);
    PlaceControl(*this, *prompt, {7, 7, 216, 9});
    PlaceControl(*this, *edit_, {7, 19, 158, 12});
    PlaceControl(*this, *browse, {171, 18, 52, 14});
    PlaceControl(*this, *frame, {7, 39, 216, 2});
    PlaceControl(*this, *ok, {117, 53, 50, 14});
    PlaceControl(*this, *cancel, {173, 53, 50, 14});
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    edit_->SetFocus();
  }

  const std::string& Drive() const { return drive_; }

 private:
  void OnBrowse() {
    char chosen[kDriveBufferSize] = "";
    // A browse that is not confirmed leaves the typed text alone. A chosen folder only fills the
    // box; the user still has to press OK, which checks it.
    if (BrowseForFolder(WindowHandleOf(this), "", CSIDL_DRIVES, LoadResString(kSelectDriveTitle).c_str(), chosen,
                        kDriveBufferSize))
      edit_->ChangeValue(wxString::FromUTF8(chosen));
  }

  void OnOK() {
    std::string text = edit_->GetValue().utf8_string();
    // On false the dialog stays open with the user's text. On true, text is written back to the
    // box as the call left it, and the same string becomes the result.
    if (!ExchangeDrivePath(WindowHandleOf(this), text)) return;
    edit_->ChangeValue(wxString::FromUTF8(text));
    drive_ = text;
    EndModal(wxID_OK);
  }

  wxTextCtrl* edit_ = nullptr;
  std::string drive_;
};

}  // namespace

void ShowSkipFileDlg(HWND owner, const std::vector<std::string>& names) {
  RunOnMainThread([&] {
    // The names are captured by reference, which holds because the call returns only after the
    // dialog has closed.
    SkipFileDlg dialog(WindowFromHandle(owner), names);
    dialog.ShowModal();
  });
}

std::optional<std::string> ShowChangeDriveDlg(HWND owner) {
  std::optional<std::string> drive;
  RunOnMainThread([&] {
    CChangeDriveDlg dialog(WindowFromHandle(owner));
    // The optional stays empty unless OK was accepted, so the caller can tell a cancel from an
    // answer.
    if (dialog.ShowModal() == wxID_OK) drive = dialog.Drive();
  });
  return drive;
}

}  // namespace harrowg9
