/*
 * Builds the two volume dialogs with wxWidgets and runs them as modal windows on the main thread.
 * The one that prepares a backup drive is a view of the caller's VolumeDlgLogic: a button press
 * copies the typed drive into the logic, runs one of its steps and redraws the controls from it.
 * An analysis reports back through the UM_ANALYSIS_DONE message, which ends the progress bar and
 * causes the same redraw. The other dialog asks for a drive and a number, lets AcceptVolumeNumber
 * judge them and gives them back only when they pass.
 */
#include "harrowg9/backupsets/gui/volume_dialog_windows.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/valtext.h>

#include <algorithm>
#include <map>

#include "controls/browse_for_folder.h"
#include "controls/gui/program_icon.h"
#include "harrowg9/core/message_numbers.h"
#include "platform/base/string_table.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;

namespace {

// Designed control numbers, turned into wxWidgets ids by WxIdFromDesigned. The display tests find
// the result list by 47945 and the number box by 1306, so these must change together with the
// tests.
constexpr int kDrivePromptId = 1032;
constexpr int kVolumeNameId = 1049;
constexpr int kHintId = 6005;
constexpr int kResultListId = 47945;
constexpr int kProgressId = 11350;
constexpr int kVolumeHelpId = 57670;
constexpr int kNumberEditId = 1306;
constexpr int kNumberSpinId = 6007;
constexpr int kVolumeNumberHelpId = 9;
constexpr int kVolumeNameLimit = 7;
constexpr UINT kSelectDriveTitle = 44061;
constexpr int kVolumeFolderBufferSize = 518;
// One bar step a tick: 100 steps of 5000 ms fill the bar in 500 seconds, a little over eight
// minutes.
constexpr int kTimerMilliseconds = 5000;
constexpr int kResultColumnWidth = 1000;
constexpr int kComputerPlace = 17;

// The drive the user picks in the folder browser rooted at the computer's drives; empty when none.
std::string BrowseDrive(wxWindow* dialog) {
  char folder[kVolumeFolderBufferSize] = "";
  // A false return gives an empty string, which both callers take as "keep the drive that is in
  // the box".
  if (!BrowseForFolder(WindowHandleOf(dialog), "", kComputerPlace, LoadResString(kSelectDriveTitle).c_str(), folder,
                       kVolumeFolderBufferSize))
    return {};
  return folder;
}

// The dialog keeps no drive data of its own: what it shows comes from logic_, held by reference,
// so the caller's object must outlive the window.
class CVolumeDlg : public wxDialog {
 public:
  CVolumeDlg(wxWindow* parent, VolumeDlgLogic& logic)
      : wxDialog(parent, wxID_ANY, "Prepare Backup"), logic_(logic), timer_(this) {
    SetIcons(ProgramIcons());
    drivePrompt_ = new wxStaticText(this, WxIdFromDesigned(kDrivePromptId), "Drive:");
    drive_ = new wxTextCtrl(this, WxIdFromDesigned(kVolumeDriveEditId), "", wxDefaultPosition, wxDefaultSize,
                            wxTE_PROCESS_ENTER);
    auto* browse = AddButton(kVolumeBrowseId, "Browse...");
    auto* nameLabel = new wxStaticText(this, wxID_ANY, "Volume name:");
    name_ = new wxTextCtrl(this, WxIdFromDesigned(kVolumeNameId), "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    name_->SetMaxLength(kVolumeNameLimit);
    auto* nameNote = new wxStaticText(this, wxID_ANY, "The volume name is entered via Backup Wizard.");
    auto* format = AddButton(kVolumeFormatUdfId, "Format UDF...");
    auto* erase = AddButton(kVolumeEraseId, "Erase");
    auto* set = AddButton(kVolumeSetLabelId, "Set");
    // Without automatic resizing the hint keeps its placed width, which ToControls uses to wrap
    // the text.
    hint_ = new wxStaticText(this, WxIdFromDesigned(kHintId), "", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    auto* analyze = AddButton(kVolumeAnalyzeId, "Analyze");
    list_ = new wxListCtrl(this, WxIdFromDesigned(kResultListId), wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    gauge_ = new wxGauge(this, WxIdFromDesigned(kProgressId), 100);
    auto* info = AddButton(kVolumeInfoId, "Info...");
    // Made without AddButton, so it is not in buttons_ and ToControls cannot enable it again after
    // it is disabled below.
    auto* help = new wxButton(this, WxIdFromDesigned(kVolumeHelpId), "Help");
    auto* close = AddButton(kVolumeCloseId, "Close");
    SetEscapeId(close->GetId());
    // Sizes and places are in designed units. The right-hand column starts at 256 and is 57 wide,
    // so it ends at 313 and leaves a margin of 7 in the 320.
    SetDesignedClientSize(*this, 320, 236);
    PlaceControl(*this, *drivePrompt_, {7, 9, 110, 9});
    PlaceControl(*this, *drive_, {120, 7, 130, 13});
    PlaceControl(*this, *browse, {256, 6, 57, 14});
    PlaceControl(*this, *nameLabel, {7, 27, 110, 9});
    PlaceControl(*this, *name_, {120, 25, 60, 13});
    PlaceControl(*this, *nameNote, {7, 42, 240, 9});
    PlaceControl(*this, *format, {7, 56, 70, 14});
    PlaceControl(*this, *erase, {83, 56, 57, 14});
    PlaceControl(*this, *set, {146, 56, 57, 14});
    PlaceControl(*this, *hint_, {7, 76, 240, 18});
    PlaceControl(*this, *analyze, {256, 76, 57, 14});
    PlaceControl(*this, *list_, {7, 98, 306, 104});
    PlaceControl(*this, *gauge_, {7, 204, 306, 8});
    PlaceControl(*this, *info, {7, 216, 57, 14});
    PlaceControl(*this, *help, {193, 216, 57, 14});
    PlaceControl(*this, *close, {256, 216, 57, 14});
    help->Disable();
    gauge_->Hide();
    list_->InsertColumn(0, "", wxLIST_FORMAT_LEFT, kResultColumnWidth);

    On(kVolumeBrowseId, [this] { OnBrowse(); });
    // The bar is started inside the same step, after OnAnalyze, because only then does the logic
    // know whether an analysis is under way.
    On(kVolumeAnalyzeId, [this] { logic_.OnAnalyze(Handle()); StartBarIfAnalysing(); });
    On(kVolumeFormatUdfId, [this] { logic_.OnFormatUdf(Handle()); });
    On(kVolumeEraseId, [this] { logic_.OnErase(Handle()); });
    On(kVolumeSetLabelId, [this] { logic_.OnSetLabel(Handle()); });
    On(kVolumeInfoId, [this] { logic_.OnInfo(Handle()); });
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
    // Enter in the drive box looks at the typed drive; the dialog closes only through Close.
    drive_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Run([this] { logic_.RefreshDriveState(Handle()); }); });
    // The value is held at the range, so a long analysis leaves the bar full instead of running
    // past its end.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { gauge_->SetValue(std::min(gauge_->GetValue() + 1, gauge_->GetRange())); });
    // wParam points at the sender's AnalysisResult and is read only during this call, so the
    // sender must keep it alive until the handler returns. FromControls comes first, or ToControls
    // would overwrite a drive typed while the analysis ran. Refilling the list loses its scroll
    // position, hence the jump to the last row.
    SetWindowMessageHandler(this, UM_ANALYSIS_DONE, [this](WPARAM wParam, LPARAM) -> LRESULT {
      timer_.Stop();
      gauge_->Hide();
      FromControls();
      logic_.OnAnalysisDone(Handle(), reinterpret_cast<const AnalysisResult*>(wParam));
      ToControls();
      if (list_->GetItemCount() > 0) list_->EnsureVisible(list_->GetItemCount() - 1);
      return 0;
    });
    logic_.RefreshDriveState(Handle());
    ToControls();
  }

 private:
  HWND Handle() { return WindowHandleOf(this); }

  // Files the button under its designed number, which On uses to find it and ToControls uses to
  // ask the logic whether it is enabled.
  wxButton* AddButton(int id, const char* text) {
    auto* button = new wxButton(this, WxIdFromDesigned(id), text);
    buttons_[id] = button;
    return button;
  }
  // Controls to data, the step, data to controls.
  void Run(const std::function<void()>& step) {
    FromControls();
    step();
    ToControls();
  }
  // The button must already have been made by AddButton; for an unknown number the map would yield
  // a null pointer.
  void On(int id, std::function<void()> step) {
    buttons_[id]->Bind(wxEVT_BUTTON, [this, step = std::move(step)](wxCommandEvent&) { Run(step); });
  }
  // Runs as a step, so the chosen drive replaces the typed one that was just copied, and
  // ToControls then shows it. Cancelling the browser leaves the typed drive alone.
  void OnBrowse() {
    const std::string drive = BrowseDrive(this);
    if (drive.empty()) return;
    logic_.driveText = drive;
    logic_.RefreshDriveState(Handle());
  }
  void StartBarIfAnalysing() {
    // OnAnalyze may return without having started anything; the bar then stays hidden.
    if (!logic_.Analysing()) return;
    gauge_->SetRange(100);
    gauge_->SetValue(0);
    gauge_->Show();
    timer_.Start(kTimerMilliseconds);
  }

  void FromControls() { logic_.driveText = drive_->GetValue().utf8_string(); }
  void ToControls() {
    drive_->ChangeValue(wxString::FromUTF8(logic_.driveText));
    name_->ChangeValue(wxString::FromUTF8(logic_.volumeName));
    // While the logic has no state text, the prompt keeps the label it has, at first "Drive:".
    if (!logic_.driveStateText.empty()) drivePrompt_->SetLabel(wxString::FromUTF8(logic_.driveStateText));
    hint_->SetLabel(wxString::FromUTF8(logic_.hintText));
    // Wrapping puts line breaks into the label itself, so it has to be done again after each
    // SetLabel.
    hint_->Wrap(hint_->GetClientSize().x);
    for (const auto& [id, button] : buttons_) button->Enable(logic_.Enabled(id));
    drive_->Enable(logic_.Enabled(kVolumeDriveEditId));
    // The rows are rebuilt from the logic each time; deleting the items leaves the single column
    // in place.
    list_->DeleteAllItems();
    for (std::size_t i = 0; i < logic_.rows.size(); ++i)
      list_->InsertItem(static_cast<long>(i), wxString::FromUTF8(logic_.rows[i]));
  }

  VolumeDlgLogic& logic_;
  wxStaticText* drivePrompt_ = nullptr;
  wxTextCtrl* drive_ = nullptr;
  wxTextCtrl* name_ = nullptr;
  wxStaticText* hint_ = nullptr;
  wxListCtrl* list_ = nullptr;
  wxGauge* gauge_ = nullptr;
  wxTimer timer_;
  // Keyed by designed number. The dialog owns the buttons as child windows, so the map only points
  // at them.
  std::map<int, wxButton*> buttons_;
};

// Asks for a drive and a volume number between lowest_ and highest_. The result is kept in choice_
// until the caller reads it after the modal run.
class CVolumeNumber : public wxDialog {
 public:
  CVolumeNumber(wxWindow* parent, int first, int highest, const std::string& drive)
      : wxDialog(parent, wxID_ANY, "Backup Drive and Volume Number"), lowest_(first), highest_(highest) {
    SetIcons(ProgramIcons());
    auto* driveLabel = new wxStaticText(this, WxIdFromDesigned(kDrivePromptId), "Drive:");
    // Keeps only the drive part: "F:\Backup" gives "F:", while an empty text or a path with no
    // colon in second place gives an empty box.
    const std::string shown = drive.size() >= 2 && drive[1] == ':' ? drive.substr(0, 2) : std::string();
    drive_ = new wxTextCtrl(this, WxIdFromDesigned(kVolumeDriveEditId), wxString::FromUTF8(shown));
    auto* browse = new wxButton(this, WxIdFromDesigned(kVolumeBrowseId), "Browse...");
    auto* numberLabel = new wxStaticText(this, wxID_ANY, "Volume number:");
    number_ = new wxTextCtrl(this, WxIdFromDesigned(kNumberEditId), wxString::Format("%d", first), wxDefaultPosition,
                             wxDefaultSize, wxTE_RIGHT, wxTextValidator(wxFILTER_DIGITS));
    spin_ = new wxSpinButton(this, WxIdFromDesigned(kNumberSpinId), wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    auto* ok = new wxButton(this, WxIdFromDesigned(IDOK), "OK");
    auto* cancel = new wxButton(this, WxIdFromDesigned(IDCANCEL), "Cancel");
    auto* help = new wxButton(this, WxIdFromDesigned(kVolumeNumberHelpId), "Help");
    ok->SetDefault();
    SetEscapeId(cancel->GetId());
    SetDesignedClientSize(*this, 200, 66);
    PlaceControl(*this, *driveLabel, {7, 9, 60, 9});
    PlaceControl(*this, *drive_, {70, 7, 60, 13});
    PlaceControl(*this, *browse, {136, 6, 57, 14});
    PlaceControl(*this, *numberLabel, {7, 27, 60, 9});
    PlaceControl(*this, *number_, {70, 25, 40, 13});
    PlaceControl(*this, *spin_, {110, 25, 11, 13});
    PlaceControl(*this, *ok, {29, 46, 50, 14});
    PlaceControl(*this, *cancel, {85, 46, 50, 14});
    PlaceControl(*this, *help, {141, 46, 52, 14});
    // The arrows may need more room than the 11 by 13 units they were given, so the larger of the
    // placed and the best size is taken in each direction.
    spin_->SetSize(std::max(spin_->GetSize().x, spin_->GetBestSize().x), std::max(spin_->GetSize().y, spin_->GetBestSize().y));
    spin_->SetRange(lowest_, highest_);
    spin_->SetValue(first);
    // The arrows write into the number box, and OnOK reads that box alone, so a typed number and a
    // stepped one are accepted in the same way.
    spin_->Bind(wxEVT_SPIN, [this](wxSpinEvent&) { number_->ChangeValue(wxString::Format("%d", spin_->GetValue())); });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
      const std::string chosen = BrowseDrive(this);
      if (!chosen.empty()) drive_->ChangeValue(wxString::FromUTF8(chosen));
    });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    help->Disable();
    drive_->SetFocus();
  }

  // Filled only when the dialog ended with wxID_OK; otherwise it still holds its defaults.
  const VolumeChoice& Choice() const { return choice_; }

 private:
  void OnOK() {
    long number = 0;
    // An empty or unreadable number becomes 0 and goes through the same range check as a typed
    // one; with a range of 1 to 4 it falls outside.
    if (!number_->GetValue().ToLong(&number)) number = 0;
    std::string drive = drive_->GetValue().utf8_string();
    // A refusal returns without ending the modal run, so the user can correct the entry in the
    // same dialog.
    if (!AcceptVolumeNumber(WindowHandleOf(this), drive, static_cast<int>(number), lowest_, highest_)) return;
    // Stored before EndModal, because the caller reads it as soon as ShowModal returns.
    choice_ = {drive, static_cast<int>(number)};
    EndModal(wxID_OK);
  }

  int lowest_;
  int highest_;
  wxTextCtrl* drive_ = nullptr;
  wxTextCtrl* number_ = nullptr;
  wxSpinButton* spin_ = nullptr;
  VolumeChoice choice_;
};

}  // namespace

// Returns when the dialog has been closed. What the user did is left in `logic`, so there is no
// result to hand back.
void ShowVolumeDlg(HWND owner, VolumeDlgLogic& logic) {
  RunOnMainThread([&] {
    CVolumeDlg dialog(WindowFromHandle(owner), logic);
    dialog.ShowModal();
  });
}

std::optional<VolumeChoice> ShowVolumeNumberDlg(HWND owner, int first, int highest, const std::string& drive) {
  std::optional<VolumeChoice> choice;
  // The lambda writes to the local `choice` by reference, so this relies on RunOnMainThread coming
  // back only after the dialog is done. Any ending other than OK leaves the result empty.
  RunOnMainThread([&] {
    CVolumeNumber dialog(WindowFromHandle(owner), first, highest, drive);
    if (dialog.ShowModal() == wxID_OK) choice = dialog.Choice();
  });
  return choice;
}

}  // namespace harrowg9
