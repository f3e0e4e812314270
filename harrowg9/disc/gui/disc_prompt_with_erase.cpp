/*
 * Asks for another disc when the one in the drive does not fit, and can erase a rewritable one
 * without closing. An erase is started here and ends later: the buttons stay off and the bar moves
 * until the completion object reports back, then the result is shown and the buttons return.
 * Erasing never answers the prompt; the user still has to press Retry. The dialog runs on the main
 * thread, and its answer is passed back to the caller.
 */
#include "harrowg9/disc/gui/disc_prompt_with_erase.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include <initializer_list>

#include "common/drives.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/disc/gui/busy_indicator.h"
#include "harrowg9/disc/gui/disc_dialog_ids.h"
#include "harrowg9/disc/gui/drive_list_dialog.h"
#include "harrowg9/disc/gui/kit_erase_completion.h"
#include "harrowg9/disc/kit_erase.h"
#include "platform/gui/main_thread_call.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

constexpr char kPromptText[] =
    "There isn't any enough space on the disc or the disc is invalid.\n\n"
    "You can either change the disc or erase the disc (RW), then press \"Retry\" to try again.  You can also use "
    "Eject and Close Door to activate the drive.  Press \"Cancel\" to stop the operation.";

class CDPromptWithErase : public DriveListDialog {
 public:
  CDPromptWithErase(platform::HWND owner, char driveLetter, int recorderIndex)
      : DriveListDialog(owner, 30343, "Harrowgleam", 260, 112),
        busy_(*this, Id(kBusyId)),
        driveLetter_(driveLetter),
        recorderIndex_(recorderIndex) {
    Place(new wxStaticText(this, wxID_ANY, kPromptText), {7, 7, 246, 52});
    status_ = Place(new wxStaticText(this, Id(kStatusId), {}, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE),
                    {7, 64, 246, 8});
    Place(&busy_.Bar(), {7, 76, 246, 10});
    retry_ = Place(new wxButton(this, Id(platform::IDOK), "Retry"), {7, 92, 46, 14});
    cancel_ = Place(new wxButton(this, Id(platform::IDCANCEL), "Cancel"), {57, 92, 46, 14});
    erase_ = Place(new wxButton(this, Id(kEraseId), "Erase"), {107, 92, 46, 14});
    eject_ = Place(new wxButton(this, Id(kEjectId), "&Eject"), {157, 92, 46, 14});
    closeDoor_ = Place(new wxButton(this, Id(kCloseDoorId), "Close &Door"), {207, 92, 46, 14});
    retry_->SetDefault();
    retry_->SetFocus();
    SetEscapeId(cancel_->GetId());
    retry_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(platform::IDOK); });
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(platform::IDCANCEL); });
    erase_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Erase(); });
    eject_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EjectOrLoadMedia(driveLetter_, true); });
    closeDoor_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EjectOrLoadMedia(driveLetter_, false); });
    // The buttons are off during an erase, but the window can still be asked to close; that is
    // vetoed so the dialog is there when the erase reports back. A close that cannot be vetoed
    // counts as Cancel.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
      if (erasing_ && event.CanVeto()) return event.Veto();
      EndModal(platform::IDCANCEL);
    });
    // Set up in the constructor, so the handler is in place before the first erase can be started.
    completion_.Watch(this, [this](bool failed) { Erased(failed); });
    CentreOnParent();
  }

 private:
  // A disc that cannot be erased is refused before anything is disabled. The buttons go off before
  // the start call, so no second erase or Cancel can be pressed meanwhile, and the bar moves only
  // once the erase has really started.
  void Erase() {
    if (IsRewritableDisc(recorderIndex_) == 0) return Refuse(kNotErasable);
    SetBusy(true);
    if (StartKitQuickErase(recorderIndex_, KitEraseCompletion::Done, completion_.Context()) != KitEraseStart::Started) {
      // Nothing will call back: the buttons come back at once.
      SetBusy(false);
      return;
    }
    busy_.Start();
  }

  // Success and failure take the same way back, differing only in the status text. Retry gets the
  // focus again after the buttons are enabled, since a disabled button cannot take it.
  void Erased(bool failed) {
    status_->SetLabel(wxString::FromUTF8(KitEraseResultText(failed)));
    busy_.Stop();
    SetBusy(false);
    retry_->SetFocus();
  }

  // The flag and the buttons change together, so the close handler and the buttons agree on
  // whether an erase is running. Eject and Close Door are included, to keep the tray shut while
  // the disc is written.
  void SetBusy(bool busy) {
    erasing_ = busy;
    for (wxButton* button : {retry_, cancel_, erase_, eject_, closeDoor_}) button->Enable(!busy);
  }

  BusyIndicator busy_;
  KitEraseCompletion completion_;
  char driveLetter_;
  int recorderIndex_;
  wxStaticText* status_ = nullptr;
  wxButton* retry_ = nullptr;
  wxButton* cancel_ = nullptr;
  wxButton* erase_ = nullptr;
  wxButton* eject_ = nullptr;
  wxButton* closeDoor_ = nullptr;
  bool erasing_ = false;
};

}  // namespace

// The answer starts as IDCANCEL and becomes IDOK only for Retry, so every other way out of the
// dialog stops the operation. The lambda writes to this function's locals, so the main-thread call
// has to finish before they are read.
int RunKitDiscPromptWithErase(platform::HWND owner, char driveLetter, int recorderIndex) {
  int answer = platform::IDCANCEL;
  platform::RunOnMainThreadServing([&] {
    CDPromptWithErase dialog(owner, driveLetter, recorderIndex);
    answer = dialog.ShowModal() == platform::IDOK ? platform::IDOK : platform::IDCANCEL;
  });
  return answer;
}

}  // namespace harrowg9
