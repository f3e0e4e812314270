#include "harrowg9/disc/gui/eject_dialog.h"

#include <wx/button.h>

#include "common/drives.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/disc/disc_back_end.h"
#include "harrowg9/disc/disc_command_dialogs.h"
#include "harrowg9/disc/drive_list_items.h"
#include "harrowg9/disc/gui/disc_dialog_ids.h"
#include "harrowg9/disc/gui/drive_list_dialog.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

class CEjectDlg : public DriveListDialog {
 public:
  CEjectDlg(platform::HWND owner, int recorderIndex)
      : DriveListDialog(owner, 30345, "Eject/Close CD/DVD", 230, 46), serverItems_(UsesDiscWriterServer()) {
    CreateDriveList({40, 7, 183, 12});
    auto* eject = Place(new wxButton(this, Id(kEjectId), "&Eject"), {65, 26, 50, 14});
    auto* closeDoor = Place(new wxButton(this, Id(kCloseDoorId), "Close &Door"), {119, 26, 50, 14});
    auto* close = Place(new wxButton(this, Id(platform::IDCANCEL), "Close"), {173, 26, 50, 14});
    SetEscapeId(close->GetId());
    eject->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveTray(true); });
    closeDoor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveTray(false); });
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(platform::IDCANCEL); });
    FillDriveList(DiscDriveListItems(), recorderIndex);
    CentreOnParent();
  }

 private:
  void MoveTray(bool eject) {
    const int selected = drives_->GetSelection();
    if (selected < 0) return Refuse(kSelectDriveFirst);
    WriteSetting(kEjectDriveSetting, selected);
    if (const char letter = DriveLetterOfListItem(SelectedItem(), serverItems_)) EjectOrLoadMedia(letter, eject);
  }

  bool serverItems_;
};

}  // namespace

void RunEjectDialog(platform::HWND owner, int recorderIndex) {
  CEjectDlg dialog(owner, recorderIndex);
  dialog.ShowModal();
}

}  // namespace harrowg9
