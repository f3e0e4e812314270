#include "harrowg9/disc/gui/erase_dialog.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include <cstdint>
#include <mutex>

#include "harrowg9/core/setting.h"
#include "harrowg9/disc/disc_command_dialogs.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/disc/drive_list_items.h"
#include "harrowg9/disc/gui/busy_indicator.h"
#include "harrowg9/disc/gui/disc_dialog_ids.h"
#include "harrowg9/disc/gui/drive_list_dialog.h"
#include "harrowg9/disc/gui/kit_erase_completion.h"
#include "harrowg9/disc/kit_disc_queries.h"
#include "harrowg9/disc/kit_erase.h"
#include "harrowg9/disc/mc_cd_burner.h"
#include "platform/base/string_table.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

class CEraseDlg : public DriveListDialog {
 public:
  CEraseDlg(platform::HWND owner, int recorderIndex)
      : DriveListDialog(owner, 30344, "Erase CD/DVD", 230, 76), busy_(*this, Id(kBusyId)) {
    CreateDriveList({40, 7, 183, 12});
    status_ = Place(new wxStaticText(this, Id(kStatusId), {}, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE),
                    {7, 26, 216, 8});
    Place(&busy_.Bar(), {7, 38, 216, 10});
    erase_ = Place(new wxButton(this, Id(kEraseId), "&Erase"), {119, 56, 50, 14});
    close_ = Place(new wxButton(this, Id(platform::IDCANCEL), "Close"), {173, 56, 50, 14});
    SetEscapeId(close_->GetId());
    erase_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Erase(); });
    close_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(platform::IDCANCEL); });
    // An erase under way keeps the dialog up: its end is shown here.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
      if (erasing_ && event.CanVeto()) return event.Veto();
      EndModal(platform::IDCANCEL);
    });
    completion_.Watch(this, [this](bool failed) { Erased(failed); });

    const std::vector<std::string> writers = KitWriterNames();
    FillDriveList(writers, recorderIndex);
    if (drives_->GetSelection() >= 0) ReadDisc(writers[static_cast<std::size_t>(recorderIndex)]);
    CentreOnParent();
  }

 private:
  static void ReadDisc(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(KitLock());
    SelectKitDeviceByName(name);
    if (Kit().IsDiscReady()) Kit().RefreshDiscInformation();
  }

  void OnDriveChosen() override {
    const int selected = drives_->GetSelection();
    if (selected < 0) return;
    WriteSetting(kEraseDriveSetting, selected);
    ReadDisc(SelectedItem());
  }

  void Erase() {
    const int selected = drives_->GetSelection();
    if (selected < 0) return Refuse(kSelectDriveFirst);
    if (IsRewritableDisc(selected) == 0) return Refuse(kNotErasable);
    SetBusy(true);
    status_->SetLabel({});
    if (StartKitQuickErase(selected, KitEraseCompletion::Done, completion_.Context()) != KitEraseStart::Started) {
      // Nothing will call back: the buttons come back at once.
      SetBusy(false);
      return;
    }
    busy_.Start();
  }

  void Erased(bool failed) {
    status_->SetLabel(wxString::FromUTF8(KitEraseResultText(failed)));
    busy_.Stop();
    SetBusy(false);
    erase_->SetFocus();
  }

  void SetBusy(bool busy) {
    erasing_ = busy;
    close_->Enable(!busy);
    erase_->Enable(!busy);
  }

  BusyIndicator busy_;
  KitEraseCompletion completion_;
  wxStaticText* status_ = nullptr;
  wxButton* erase_ = nullptr;
  wxButton* close_ = nullptr;
  bool erasing_ = false;
};

}  // namespace

void RunKitEraseDialog(platform::HWND owner, int recorderIndex) {
  CEraseDlg dialog(owner, recorderIndex);
  dialog.ShowModal();
}

}  // namespace harrowg9
