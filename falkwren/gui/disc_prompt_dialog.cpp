// The disc-full prompt (dialog 30343): change or erase the disc and retry, or cancel; Eject and
// Close Door work the drive's tray.
#include <wx/button.h>
#include <wx/stattext.h>

#include "falkwren/gui/erase_run.h"
#include "falkwren/gui/keep_focus.h"
#include "falkwren/gui/writer_dialog_base.h"
#include "falkwren/gui/writer_dialogs.h"
#include "platform/disc/recorders.h"
#include "platform/ui/message_box.h"
#include "records/burn_request.h"

namespace falkwren {

namespace {

constexpr int kEraseId = 1010, kEjectId = 4, kCloseDoorId = 8834;
constexpr char kPromptText[] =
    "There isn't any enough space on the disc or the disc is invalid.\n\n"
    "You can either change the disc or erase the disc (RW), then press \"Retry\" to try again.  You can also use "
    "Eject and Close Door to activate the drive.  Press \"Cancel\" to stop the operation.";

// Works on the one writer named by the request instead of offering a list. The constructor looks
// it up once and keeps its drive letter for the tray buttons and its device for Erase.
class CDPromptWithErase : public WriterDialogBase {
 public:
  explicit CDPromptWithErase(BurnRequest& request)
      : WriterDialogBase(30343, "Harrowgleam", 260, 146), request_(request), recorderIndex_(request.recorderIndex) {
    Place(new wxStaticText(this, wxID_ANY, kPromptText), {7, 7, 246, 52});
    CreateEraseProgress({.estimatedLabel = {7, 64, 55, 8}, .estimated = {62, 64, 30, 8},
                         .leftLabel = {110, 64, 40, 8},   .left = {150, 64, 30, 8},
                         .status = {7, 76, 246, 8},       .writeBar = {7, 86, 246, 10},
                         .bufferText = {7, 99, 246, 8},   .bufferBar = {7, 109, 246, 6}});
    // Five buttons of width 46 with gaps of 4 fill the row: 7 + 5 * 46 + 4 * 4 = 253, which leaves
    // a margin of 7 in the width of 260.
    retry_ = Place(new wxButton(this, Id(platform::IDOK), "Retry"), {7, 124, 46, 14});
    cancel_ = Place(new wxButton(this, Id(platform::IDCANCEL), "Cancel"), {57, 124, 46, 14});
    erase_ = Place(new wxButton(this, Id(kEraseId), "Erase"), {107, 124, 46, 14});
    eject_ = Place(new wxButton(this, Id(kEjectId), "&Eject"), {157, 124, 46, 14});
    closeDoor_ = Place(new wxButton(this, Id(kCloseDoorId), "Close &Door"), {207, 124, 46, 14});
    retry_->SetDefault();
    retry_->SetFocus();
    SetEscapeId(cancel_->GetId());
    retry_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(platform::IDOK); });
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(platform::IDCANCEL); });
    erase_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Erase(); });
    eject_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { WorkTray(true); });
    closeDoor_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { WorkTray(false); });
    // Has to follow the creation of the buttons, because it enables or disables erase_.
    FindRecorder();
    CentreOnScreen();
  }

 private:
  // The writer at the request's index among the writers; no box when there is none.
  void FindRecorder() {
    // device_ will be a plain pointer into this list, so writers_ must keep its devices for as
    // long as device_ is in use.
    writers_ = ListWriters();
    // With two writers, the indices 0 and 1 pass, while -1 and 2 return here with letter_ still 0
    // and device_ still null.
    if (recorderIndex_ < 0 || recorderIndex_ >= static_cast<int>(writers_.devices.size())) return;
    CDiscRecorderDevice* device = writers_.devices[static_cast<std::size_t>(recorderIndex_)].get();
    // The first character of the volume path is the drive letter, so "D:\" gives 'D'. It is stored
    // before Initialize is tried, so the tray buttons work even for a writer that fails to
    // initialize.
    letter_ = device->VolumePathText().c_str()[0];
    CDiscFormatData writer;
    if (!writer.Initialize(device, kClientName)) return;
    erase_->Enable(IsErasableByEraseDialogs(writer.CurrentPhysicalMediaType()));
    // Set last, so device_ stays null unless the writer was initialized; Erase then passes null
    // and gets the no-recorder failure as its outcome.
    device_ = device;
  }

  void Erase() {
    // Only a negative index is stopped here. An index past the end of the list goes on with a null
    // device_ and ends in the report of the failed erase.
    if (recorderIndex_ < 0) {
      if (!request_.unattended) Box("Error: No Device Selected");
      return;
    }
    request_.recorderIndex = recorderIndex_;
    const std::initializer_list<wxWindow*> buttons{retry_, cancel_, erase_, eject_, closeDoor_};
    // The window stays alive during the erase, so the buttons are disabled to keep a click from
    // starting a second erase or ending the dialog under the running one.
    for (wxWindow* button : buttons) button->Disable();
    progress_.Reset();
    const EraseOutcome outcome = RunEraseFromDialog(device_, *this);
    for (wxWindow* button : buttons) button->Enable();
    Box(EraseReportText(outcome, recorderIndex_));
    // Comes after the buttons are enabled again, because KeepFocusIn does nothing when its
    // fallback is disabled, and after the report box, which takes the focus while it is open.
    KeepFocusIn(*this, *erase_);
  }

  // A prompt without a recorder addresses no drive.
  void WorkTray(bool eject) {
    if (letter_ != 0) platform::EjectOrLoadDisc(letter_, eject);
  }

  BurnRequest& request_;
  int recorderIndex_;
  char letter_ = 0;
  CDiscRecorderDevice* device_ = nullptr;
  wxButton* retry_ = nullptr;
  wxButton* cancel_ = nullptr;
  wxButton* erase_ = nullptr;
  wxButton* eject_ = nullptr;
  wxButton* closeDoor_ = nullptr;
};

}  // namespace

int RunDiscPrompt(BurnRequest& request) {
  CDPromptWithErase prompt(request);
  // Any result other than IDOK counts as cancel, so the caller has just two values to handle.
  return prompt.ShowModal() == platform::IDOK ? platform::IDOK : platform::IDCANCEL;
}

}  // namespace falkwren
