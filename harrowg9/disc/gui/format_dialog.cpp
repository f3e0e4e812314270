#include "harrowg9/disc/gui/format_dialog.h"

#include <wx/button.h>

#include "harrowg9/disc/disc_back_end.h"
#include "harrowg9/disc/drive_list_items.h"
#include "harrowg9/disc/gui/disc_dialog_ids.h"
#include "harrowg9/disc/gui/drive_list_dialog.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kInvalidDriveName = 48516;

class CFormatDlg : public DriveListDialog {
 public:
  CFormatDlg(platform::HWND owner, int recorderIndex, const std::string& caption, const std::string& okText,
             FormatDriveChoice& choice)
      : DriveListDialog(owner, 30389, "Format CD/DVD Drive", 230, 46),
        choice_(choice),
        serverItems_(UsesDiscWriterServer()) {
    CreateDriveList({40, 7, 183, 12});
    auto* ok = Place(new wxButton(this, Id(platform::IDOK), "&Format"), {119, 26, 50, 14});
    auto* cancel = Place(new wxButton(this, Id(platform::IDCANCEL), "Cancel"), {173, 26, 50, 14});
    ok->SetDefault();
    SetEscapeId(cancel->GetId());
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(platform::IDCANCEL); });
    if (!caption.empty()) SetTitle(wxString::FromUTF8(caption));
    if (!okText.empty()) ok->SetLabel(wxString::FromUTF8(okText));
    FillDriveList(DiscDriveListItems(), recorderIndex);
    drives_->SetFocus();
    CentreOnParent();
  }

 private:
  void OnOK() {
    const int selected = drives_->GetSelection();
    if (selected < 0) return Refuse(kSelectDriveFirst);
    const int driveNumber = DriveNumberOfListItem(SelectedItem(), serverItems_);
    if (driveNumber < 0) return Refuse(kInvalidDriveName);
    choice_ = {.listIndex = selected, .driveNumber = driveNumber};
    EndModal(platform::IDOK);
  }

  FormatDriveChoice& choice_;
  bool serverItems_;
};

}  // namespace

int RunFormatDialog(platform::HWND owner, int recorderIndex, const std::string& caption, const std::string& okText,
                    FormatDriveChoice& choice) {
  CFormatDlg dialog(owner, recorderIndex, caption, okText, choice);
  return dialog.ShowModal();
}

}  // namespace harrowg9
