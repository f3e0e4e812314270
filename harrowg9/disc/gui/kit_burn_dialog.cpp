#include "harrowg9/disc/gui/kit_burn_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/number_formatting.h"
#include "harrowg9/controls/help_topic.h"
#include "harrowg9/disc/kit_device_description.h"
#include "harrowg9/disc/mc_cd_burner.h"
#include "platform/base/string_table.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

namespace {

constexpr int kDialogId = 102, kTimerId = 47990, kTimerMilliseconds = 100;
constexpr int kDeviceList = 1008, kHelpId = 6006, kStatusLine = 1011, kMediaType = 1004, kSupportedTypes = 1019;
constexpr int kSpaceText = 1042, kSpaceBar = 1021, kProgressBar = 1003, kBufferText = 1014, kBufferBar = 1015;
constexpr platform::UINT kApplicationTitle = 57344, kAbortQuestion = 48053, kPleaseWait = 65093;
constexpr platform::UINT kCancelText = 65211, kCloseText = 65212;

std::function<void(wxDialog&)>& ClosingHook() {
  static std::function<void(wxDialog&)> hook;
  return hook;
}

wxString Text(platform::UINT id) { return wxString::FromUTF8(platform::LoadResString(id)); }

int Percent(std::int64_t part, std::int64_t whole) {
  return whole > 0 ? static_cast<int>(std::min<std::int64_t>(100, part * 100 / whole)) : 0;
}

class KitBurnDialog : public wxDialog {
 public:
  explicit KitBurnDialog(wxWindow* owner)
      : wxDialog(owner, platform::WxIdFromDesigned(kDialogId), "Burn CD/DVD"), timer_(this, Id(kTimerId)) {
    platform::SetDesignedClientSize(*this, 260, 148);
    Place(new wxStaticText(this, wxID_ANY, "&Drive:"), {7, 9, 30, 8});
    devices_ = Place(new wxChoice(this, Id(kDeviceList)), {40, 7, 213, 12});
    devices_->Disable();
    Place(new wxStaticText(this, wxID_ANY, "Disc:"), {7, 24, 30, 8});
    mediaType_ = Label(kMediaType, {40, 24, 213, 8});
    Place(new wxStaticText(this, wxID_ANY, "Writes:"), {7, 34, 30, 8});
    supported_ = Label(kSupportedTypes, {40, 34, 213, 16});
    spaceText_ = Label(kSpaceText, {7, 54, 246, 8});
    spaceBar_ = Place(new wxGauge(this, Id(kSpaceBar), 100), {7, 64, 246, 8});
    status_ = Label(kStatusLine, {7, 78, 246, 8});
    progress_ = Place(new wxGauge(this, Id(kProgressBar), 100), {7, 90, 246, 10});
    bufferText_ = Label(kBufferText, {7, 104, 246, 8});
    bufferBar_ = Place(new wxGauge(this, Id(kBufferBar), 100), {7, 114, 246, 6});
    auto* help = Place(new wxButton(this, Id(kHelpId), "&Help"), {149, 128, 50, 14});
    close_ = Place(new wxButton(this, Id(platform::IDCANCEL), Text(kCloseText)), {203, 128, 50, 14});
    close_->Disable();
    SetEscapeId(close_->GetId());
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(kDialogId); });
    close_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AskToStop(); });
    // The burn closes the window when it ends; until then a close only asks to stop the kit.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
      if (event.CanVeto()) event.Veto();
      if (busy_) AskToStop();
    });
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowProgress(); });
    CentreOnParent();
  }

  void ShowDisc(const KitBurnDiscView& disc) {
    if (devices_->IsEmpty() && !disc.deviceName.empty()) {
      devices_->Append(wxString::FromUTF8(disc.deviceName));
      devices_->SetSelection(0);
    }
    const std::string media = KitMediaCodeName(disc.mediaCode);
    mediaType_->SetLabel(media.empty() || disc.mediaCode == 0 ? "No Disc" : wxString::FromUTF8(media));
    supported_->SetLabel(wxString::FromUTF8(disc.supportedTypes));
    spaceText_->SetLabel(wxString::FromUTF8(FormatByteSize(static_cast<std::uint64_t>(disc.selectedBytes)) + "/" +
                                            FormatByteSize(static_cast<std::uint64_t>(disc.freeBytes)) + "/" +
                                            FormatByteSize(static_cast<std::uint64_t>(disc.capacityBytes))));
    spaceBar_->SetValue(disc.selectedBytes > 0 && disc.freeBytes > 0 ? Percent(disc.selectedBytes, disc.freeBytes) : 0);
  }

  void ShowStatus(const std::string& text) { status_->SetLabel(wxString::FromUTF8(text)); }

  void SetBusy(bool busy) {
    busy_ = busy;
    close_->SetLabel(Text(busy ? kCancelText : kCloseText));
    close_->Enable(busy);
    if (busy) {
      timer_.Start(kTimerMilliseconds);
    } else {
      timer_.Stop();
      ShowProgress();
    }
  }

 private:
  static int Id(int designed) { return platform::WxIdFromDesigned(designed); }
  template <typename Control>
  Control* Place(Control* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
    return control;
  }
  wxStaticText* Label(int id, const platform::DialogRect& rect) {
    return Place(new wxStaticText(this, Id(id), {}, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE), rect);
  }

  // The kit's counters are read without its lock: they change under the burn, which holds it.
  void ShowProgress() {
    const CMCDBurner& kit = Kit();
    const std::string state = KitStateText(kit.GetState());
    const std::int64_t total = kit.GetProgressTotal(), done = kit.GetProgressDone();
    progress_->SetValue(Percent(done, total));
    char text[80];
    if (total > 0) {
      std::snprintf(text, sizeof text, "%s %d%%", state.c_str(), Percent(done, total));
    } else {
      std::snprintf(text, sizeof text, "%s", state.c_str());
    }
    if (busy_) status_->SetLabel(text);
    const std::int64_t size = kit.GetBufferSize(), fill = kit.GetBufferFill();
    if (size > 0) {
      std::snprintf(text, sizeof text, "Buffer: %d%%", Percent(fill, size));
      bufferText_->SetLabel(text);
      bufferBar_->SetValue(Percent(fill, size));
    } else {
      bufferText_->SetLabel("Buffer Empty");
      bufferBar_->SetValue(0);
    }
  }

  void AskToStop() {
    if (!busy_) return;
    if (platform::MessageBox(platform::WindowHandleOf(this), platform::LoadResString(kAbortQuestion),
                             platform::LoadResString(kApplicationTitle),
                             platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES ||
        !busy_)
      return;
    if (Kit().GetState() == kKitWriting) Kit().Abort();
    status_->SetLabel(Text(kPleaseWait));
  }

  wxTimer timer_;
  wxChoice* devices_ = nullptr;
  wxStaticText* mediaType_ = nullptr;
  wxStaticText* supported_ = nullptr;
  wxStaticText* spaceText_ = nullptr;
  wxGauge* spaceBar_ = nullptr;
  wxStaticText* status_ = nullptr;
  wxGauge* progress_ = nullptr;
  wxStaticText* bufferText_ = nullptr;
  wxGauge* bufferBar_ = nullptr;
  wxButton* close_ = nullptr;
  bool busy_ = false;
};

// Each call is queued to the window on the main thread, in order, without waiting: the burn
// holds the kit's lock, which a dialog on the main thread may be waiting for.
class KitBurnWindowOnMainThread final : public KitBurnWindow {
 public:
  explicit KitBurnWindowOnMainThread(platform::HWND owner) : dialog_(std::make_shared<KitBurnDialog*>(nullptr)) {
    wxTheApp->CallAfter([dialog = dialog_, owner] {
      *dialog = new KitBurnDialog(platform::WindowFromHandle(owner));
      (*dialog)->Show();
    });
  }
  ~KitBurnWindowOnMainThread() override {
    wxTheApp->CallAfter([dialog = dialog_] {
      if (!*dialog) return;
      if (ClosingHook()) ClosingHook()(**dialog);
      (*dialog)->Destroy();
      *dialog = nullptr;
    });
  }
  void ShowDisc(const KitBurnDiscView& disc) override {
    wxTheApp->CallAfter([dialog = dialog_, disc] {
      if (*dialog) (*dialog)->ShowDisc(disc);
    });
  }
  void ShowStatus(const std::string& text) override {
    wxTheApp->CallAfter([dialog = dialog_, text] {
      if (*dialog) (*dialog)->ShowStatus(text);
    });
  }
  void SetBusy(bool busy) override {
    wxTheApp->CallAfter([dialog = dialog_, busy] {
      if (*dialog) (*dialog)->SetBusy(busy);
    });
  }

 private:
  // Touched on the main thread only.
  std::shared_ptr<KitBurnDialog*> dialog_;
};

}  // namespace

std::unique_ptr<KitBurnWindow> OpenKitBurnDialog(platform::HWND owner) {
  return std::make_unique<KitBurnWindowOnMainThread>(owner);
}

void SetKitBurnWindowClosingHook(std::function<void(wxDialog&)> hook) { ClosingHook() = std::move(hook); }

}  // namespace harrowg9
