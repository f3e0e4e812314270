// "Erase CD/DVD" (dialog 30344): pick a writer and quick-erase its rewritable disc.
#include <wx/button.h>
#include <wx/stattext.h>

#include "falkwren/gui/erase_run.h"
#include "falkwren/gui/keep_focus.h"
#include "falkwren/gui/writer_dialog_base.h"
#include "falkwren/gui/writer_dialogs.h"
#include "falkwren/server/disc_access.h"
#include "platform/ui/message_box.h"
#include "records/burn_request.h"

namespace falkwren {

namespace {

constexpr int kEraseButtonId = 1010;

// Lets the user erase several discs in a row: an erase leaves the dialog open, and only Close ends
// it.
class CEraseDlg : public WriterDialogBase {
 public:
  explicit CEraseDlg(BurnRequest& request) : WriterDialogBase(30344, "Erase CD/DVD", 230, 108), request_(request) {
    CreateDriveList({40, 7, 183, 12}, request.recorderIndex);
    CreateEraseProgress({.estimatedLabel = {7, 26, 55, 8}, .estimated = {62, 26, 30, 8},
                         .leftLabel = {110, 26, 40, 8},   .left = {150, 26, 30, 8},
                         .status = {7, 38, 216, 8},       .writeBar = {7, 48, 216, 10},
                         .bufferText = {7, 61, 216, 8},   .bufferBar = {7, 71, 216, 6}});
    erase_ = Place(new wxButton(this, Id(kEraseButtonId), "Erase"), {119, 88, 50, 14});
    close_ = Place(new wxButton(this, Id(platform::IDCANCEL), "Close"), {173, 88, 50, 14});
    SetEscapeId(close_->GetId());
    erase_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Erase(); });
    close_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(platform::IDCANCEL); });
    CentreOnScreen();
  }

 private:
  // Allows Erase only when the disc now in the selected writer is of a type these dialogs can
  // erase. Without a device, or when the writer fails to initialize, the button keeps its present
  // state.
  void RefreshWriter() override {
    CDiscRecorderDevice* device = SelectedWriter();
    if (!device) return;
    CDiscFormatData writer;
    if (!writer.Initialize(device, kClientName)) return;
    erase_->Enable(IsErasableByEraseDialogs(writer.CurrentPhysicalMediaType()));
  }

  void Erase() {
    // The selection is -1 when nothing is chosen. It is read once, so the request, the erase and
    // the report all refer to the same writer.
    const int selected = drives_->GetSelection();
    if (selected < 0) {
      if (!request_.unattended) Box("Error: No Device Selected");
      return;
    }
    request_.recorderIndex = selected;
    // The drive list is disabled along with the buttons, so the selection cannot change while its
    // disc is being erased.
    const std::initializer_list<wxWindow*> controls{drives_, close_, erase_};
    for (wxWindow* control : controls) control->Disable();
    // Each erase event adds to the bar's present value, so the bar must start from 0 again before
    // a second erase.
    progress_.Reset();
    const EraseOutcome outcome = RunEraseFromDialog(SelectedWriter(), *this);
    // Back whatever the erase did, and Erase too whatever disc is in now.
    for (wxWindow* control : controls) control->Enable();
    Box(EraseReportText(outcome, selected));
    KeepFocusIn(*this, *erase_);
  }

  BurnRequest& request_;
  wxButton* erase_ = nullptr;
  wxButton* close_ = nullptr;
};

}  // namespace

// The dialog's own handler ends it with IDCANCEL even after a successful erase; the chosen writer
// is left in request.recorderIndex.
int RunEraseDialog(BurnRequest& request) { return ShowWriterDialog<CEraseDlg>(request); }

}  // namespace falkwren
