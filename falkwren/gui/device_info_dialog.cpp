// "CD/DVD Drive and Disc" (dialog 30348): a writer's speeds, the disc in it and the media it
// writes. It changes nothing.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "falkwren/gui/help_page.h"
#include "falkwren/gui/writer_dialog_base.h"
#include "falkwren/gui/writer_dialogs.h"
#include "falkwren/server/device_description.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"
#include "records/burn_request.h"

namespace falkwren {

namespace {

constexpr int kHelpId = 1043;
constexpr int kMaximumSpeedId = 1023, kMediumSpeedId = 1026, kSlowestSpeedId = 1027;
constexpr int kCurrentMediaId = 999, kErasableId = 1020, kWritableId = 1029, kDiscStateId = 1000;
constexpr int kTotalSpaceId = 8848, kFreeSpaceId = 8849, kSupportedMediaId = 998;
constexpr char kNoWriterText[] = "No CD/DVD writer was found on this computer.";

// Shows what DescribeDevice reports about the selected writer. The constructor builds labels that
// are empty where a value goes; RefreshWriter later fills them from shown_, so it must not run
// before the constructor has set the control pointers it uses.
class CDeviceInfo : public WriterDialogBase {
 public:
  // The request is kept by reference, so it must outlive the dialog. Rectangles are x, y, width
  // and height in dialog units: a group box at x 7 with width 236 ends at 243, which leaves a
  // margin of 7 in the width of 250.
  explicit CDeviceInfo(BurnRequest& request)
      : WriterDialogBase(30348, "CD/DVD Drive and Disc (Microsoft CD/DVD Writer)", 250, 232), request_(request) {
    CreateDriveList({40, 7, 203, 12}, request.recorderIndex);
    Place(new wxStaticBox(this, wxID_ANY, "Speed"), {7, 24, 236, 48});
    // The texts stay empty until a writer fills them: the resource's samples ("9,999 KB/s",
    // "DVD-RW SR") read as a drive's where there is none.
    maximum_ = Field("Max Write Speed :", kMaximumSpeedId, {14, 36, 84, 8}, {100, 36, 136, 8});
    medium_ = Field("Midium Write Speed :", kMediumSpeedId, {14, 47, 84, 8}, {100, 47, 136, 8});
    slowest_ = Field("Write Speed :", kSlowestSpeedId, {14, 58, 84, 8}, {100, 58, 136, 8});
    Place(new wxStaticBox(this, wxID_ANY, "Disc State"), {7, 76, 236, 64});
    current_ = Field("Disc Is :", kCurrentMediaId, {14, 88, 40, 8}, {56, 88, 180, 8});
    erasable_ = Place(new wxCheckBox(this, Id(kErasableId), "Erasable"), {14, 99, 60, 10});
    writable_ = Place(new wxCheckBox(this, Id(kWritableId), "Writable"), {80, 99, 60, 10});
    // They show what the disc is; a click does not change that.
    for (wxCheckBox* box : {erasable_, writable_})
      box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ShowFlags(); });
    // Unlike the one-line fields, this text is 26 units high, so that a longer message fits;
    // RefreshWriter also puts the no-writer text here. Without wxST_NO_AUTORESIZE, SetLabel would
    // resize the control to its text and lose the placed rectangle.
    discState_ = Place(new wxStaticText(this, Id(kDiscStateId), {}, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE),
                       {14, 111, 222, 26});
    Place(new wxStaticBox(this, wxID_ANY, "Disc Status:"), {7, 144, 236, 28});
    totalSpace_ = Field("&Total space:", kTotalSpaceId, {14, 156, 50, 8}, {66, 156, 60, 8});
    freeSpace_ = Field("&Free space:", kFreeSpaceId, {130, 156, 46, 8}, {178, 156, 58, 8});
    Place(new wxStaticBox(this, wxID_ANY, "Supported Media Types:"), {7, 176, 236, 30});
    supported_ = Place(new wxStaticText(this, Id(kSupportedMediaId), {}, wxDefaultPosition, wxDefaultSize,
                                        wxST_NO_AUTORESIZE),
                       {14, 188, 222, 16});
    auto* close = Place(new wxButton(this, Id(platform::IDOK), "Close"), {139, 212, 50, 14});
    auto* help = Place(new wxButton(this, Id(kHelpId), "Help"), {193, 212, 50, 14});
    close->SetDefault();
    // Escape acts through the Close button, so both ways out run the same handler and end the
    // dialog with IDOK. The id is read back from the button because wx knows it by the id that
    // Id() returned.
    SetEscapeId(close->GetId());
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(platform::IDOK); });
    help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpPage(platform::WindowHandleOf(this)); });
    CentreOnScreen();
  }

 private:
  // Places a fixed caption and an empty value text beside it, and returns only the value text,
  // since the caption never changes. The caption takes wxID_ANY; the designed id goes to the
  // value.
  wxStaticText* Field(const wxString& label, int id, const platform::DialogRect& labelRect,
                      const platform::DialogRect& rect) {
    Place(new wxStaticText(this, wxID_ANY, label), labelRect);
    return Place(new wxStaticText(this, Id(id), {}, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE), rect);
  }

  void RefreshWriter() override {
    // With no writers, only the disc state text is set, and the speeds, spaces and media types are
    // not touched.
    if (writers_.items.empty()) {
      discState_->SetLabel(kNoWriterText);
      return;
    }
    CDiscRecorderDevice* device = SelectedWriter();
    // The null test has to come first, because DescribeDevice takes the device by reference. If
    // there is no device or the description fails, no label is written.
    if (!device || !DescribeDevice(*device, &shown_)) return;
    // The description holds UTF-8 text, so it is converted explicitly; a plain conversion would go
    // by the current locale and could garble characters outside ASCII.
    maximum_->SetLabel(wxString::FromUTF8(shown_.maximumSpeed));
    medium_->SetLabel(wxString::FromUTF8(shown_.mediumSpeed));
    slowest_->SetLabel(wxString::FromUTF8(shown_.slowestSpeed));
    current_->SetLabel(wxString::FromUTF8(shown_.currentMedia));
    discState_->SetLabel(wxString::FromUTF8(shown_.discState));
    totalSpace_->SetLabel(wxString::FromUTF8(shown_.totalSpace));
    freeSpace_->SetLabel(wxString::FromUTF8(shown_.freeSpace));
    supported_->SetLabel(wxString::FromUTF8(shown_.supportedMedia));
    ShowFlags();
  }

  // Sets both boxes from shown_. A wxCheckBox has already flipped by the time its click event
  // arrives, so calling this from the handler undoes the click. SetValue sends no wxEVT_CHECKBOX,
  // so the handler does not trigger itself.
  void ShowFlags() {
    erasable_->SetValue(shown_.erasable);
    writable_->SetValue(shown_.writable);
  }

  BurnRequest& request_;
  // Kept after RefreshWriter returns because ShowFlags needs the two flags again at each click on
  // a check box.
  DeviceDescription shown_;
  // The controls are children of the dialog, and wx destroys them with it; these pointers must not
  // be deleted here.
  wxStaticText* maximum_ = nullptr;
  wxStaticText* medium_ = nullptr;
  wxStaticText* slowest_ = nullptr;
  wxStaticText* current_ = nullptr;
  wxStaticText* discState_ = nullptr;
  wxStaticText* totalSpace_ = nullptr;
  wxStaticText* freeSpace_ = nullptr;
  wxStaticText* supported_ = nullptr;
  wxCheckBox* erasable_ = nullptr;
  wxCheckBox* writable_ = nullptr;
};

}  // namespace

int RunDeviceInformation(BurnRequest& request) { return ShowWriterDialog<CDeviceInfo>(request); }

}  // namespace falkwren
