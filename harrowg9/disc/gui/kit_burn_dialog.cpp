#include "harrowg9/disc/gui/kit_burn_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

#include "common/number_formatting.h"
#include "controls/help_topic.h"
#include "harrowg9/disc/gui/disc_dialog_ids.h"
#include "harrowg9/disc/kit_device_description.h"
#include "harrowg9/disc/mc_cd_burner.h"
#include "platform/base/string_table.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/serving_wait.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

namespace {

constexpr int kBurnDialogId = 102, kTimerId = 47990, kTimerMilliseconds = 100;
constexpr int kDeviceList = 1008, kBurnHelpId = 6006, kStatusLine = 1011, kMediaType = 1004, kSupportedTypes = 1019;
constexpr int kSpaceText = 1042, kSpaceBar = 1021, kProgressBar = 1003, kBufferText = 1014, kBufferBar = 1015;
constexpr int kReloadButton = 1012, kEraseButton = 1010, kBurnButton = 1009, kLabelEdit = 1306, kPathEdit = 1308;
constexpr int kSpeedList = 8828, kFinalizeCheck = 8819, kEjectCheck = 4, kSessionsCheck = 7;
constexpr int kFolderTree = 1028, kFileList = 1020;
constexpr platform::UINT kSpeedNames[] = {48244, 48243, 48242};
constexpr platform::UINT kAbortQuestion = 48053, kPleaseWait = 65093;
constexpr platform::UINT kCancelText = 65211, kCloseText = 65212;

std::function<void(wxDialog&)>& ClosingHook() {
  static std::function<void(wxDialog&)> hook;
  return hook;
}

wxString Text(platform::UINT id) { return wxString::FromUTF8(platform::LoadResString(id)); }

int Percent(std::int64_t part, std::int64_t whole) {
  return whole > 0 ? static_cast<int>(std::min<std::int64_t>(100, part * 100 / whole)) : 0;
}

// The buttons the user pressed, handed from the main thread to the burn's thread.
class PressedButtons {
 public:
  void Push(KitBurnAction action) {
    const std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
    if (signal_) signal_->Set();
  }
  bool Pop(KitBurnAction& action) {
    const std::lock_guard lock(mutex_);
    if (actions_.empty()) return false;
    action = std::move(actions_.front());
    actions_.pop_front();
    return true;
  }
  // From another thread than the main one.
  KitBurnAction Wait() {
    for (;;) {
      std::shared_ptr<platform::WaitSignal> signal;
      {
        const std::lock_guard lock(mutex_);
        if (!actions_.empty()) {
          KitBurnAction action = std::move(actions_.front());
          actions_.pop_front();
          return action;
        }
        signal_ = signal = std::make_shared<platform::WaitSignal>();
      }
      platform::WaitServing(*signal, platform::INFINITE);
    }
  }

 private:
  std::mutex mutex_;
  std::deque<KitBurnAction> actions_;
  std::shared_ptr<platform::WaitSignal> signal_;
};

// A folder of the tree the list shows the files of.
class FolderItem : public wxTreeItemData {
 public:
  explicit FolderItem(const KitBurnTreeFolder& folder) : folder(folder) {}
  const KitBurnTreeFolder& folder;
};

class KitBurnDialog : public wxDialog {
 public:
  KitBurnDialog(wxWindow* owner, std::shared_ptr<PressedButtons> pressed)
      : wxDialog(owner, platform::WxIdFromDesigned(kBurnDialogId), "Burn CD/DVD"),
        pressed_(std::move(pressed)),
        timer_(this, Id(kTimerId)) {
    platform::SetDesignedClientSize(*this, 300, 254);
    Place(new wxStaticText(this, wxID_ANY, "&Drive:"), {7, 9, 30, 8});
    devices_ = Place(new wxChoice(this, Id(kDeviceList)), {40, 7, 180, 12});
    reload_ = Place(new wxButton(this, Id(kReloadButton), "&Reload"), {225, 6, 68, 14});
    Place(new wxStaticText(this, wxID_ANY, "Disc:"), {7, 24, 30, 8});
    mediaType_ = Label(kMediaType, {40, 24, 253, 8});
    Place(new wxStaticText(this, wxID_ANY, "Writes:"), {7, 34, 30, 8});
    supported_ = Label(kSupportedTypes, {40, 34, 253, 16});
    Place(new wxStaticText(this, wxID_ANY, "&Label:"), {7, 53, 30, 8});
    label_ = Place(new wxTextCtrl(this, Id(kLabelEdit)), {40, 51, 100, 12});
    label_->SetMaxLength(32);
    Place(new wxStaticText(this, wxID_ANY, "CD/DVD &path:"), {147, 53, 46, 8});
    path_ = Place(new wxTextCtrl(this, Id(kPathEdit), {}, wxDefaultPosition, wxDefaultSize, wxTE_READONLY),
                  {195, 51, 98, 12});
    Place(new wxStaticText(this, wxID_ANY, "&Speed:"), {7, 69, 30, 8});
    speed_ = Place(new wxChoice(this, Id(kSpeedList)), {40, 67, 100, 12});
    for (const platform::UINT name : kSpeedNames) speed_->Append(Text(name));
    finalize_ = Place(new wxCheckBox(this, Id(kFinalizeCheck), "&Finalize"), {147, 66, 50, 12});
    eject_ = Place(new wxCheckBox(this, Id(kEjectCheck), "E&ject after burning"), {200, 66, 93, 12});
    sessions_ = Place(new wxCheckBox(this, Id(kSessionsCheck), "&Include all previous sessions"), {147, 79, 146, 12});
    tree_ = Place(new wxTreeCtrl(this, Id(kFolderTree), wxDefaultPosition, wxDefaultSize,
                                 wxTR_DEFAULT_STYLE | wxTR_SINGLE | wxBORDER_SUNKEN),
                  {7, 93, 100, 70});
    files_ = Place(new wxListCtrl(this, Id(kFileList), wxDefaultPosition, wxDefaultSize,
                                  wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN),
                   {111, 93, 182, 70});
    files_->AppendColumn("Filename", wxLIST_FORMAT_LEFT, 107);
    files_->AppendColumn("Path", wxLIST_FORMAT_LEFT, 150);
    spaceText_ = Label(kSpaceText, {7, 167, 286, 8});
    spaceBar_ = Place(new wxGauge(this, Id(kSpaceBar), 100), {7, 177, 286, 8});
    status_ = Label(kStatusLine, {7, 189, 286, 8});
    progress_ = Place(new wxGauge(this, Id(kProgressBar), 100), {7, 199, 286, 10});
    bufferText_ = Label(kBufferText, {7, 213, 286, 8});
    bufferBar_ = Place(new wxGauge(this, Id(kBufferBar), 100), {7, 223, 286, 6});
    erase_ = Place(new wxButton(this, Id(kEraseButton), "&Erase"), {7, 234, 50, 14});
    burn_ = Place(new wxButton(this, Id(kBurnButton), "&Burn"), {135, 234, 50, 14});
    burn_->SetDefault();
    auto* help = Place(new wxButton(this, Id(kBurnHelpId), "&Help"), {189, 234, 50, 14});
    close_ = Place(new wxButton(this, Id(platform::IDCANCEL), Text(kCloseText)), {243, 234, 50, 14});
    EnableControls({});
    SetEscapeId(close_->GetId());
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(kBurnDialogId); });
    close_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseOrStop(); });
    burn_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Press(KitBurnCommand::kBurn); });
    erase_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Press(KitBurnCommand::kErase); });
    reload_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Press(KitBurnCommand::kReload); });
    devices_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Press(KitBurnCommand::kSelectWriter); });
    tree_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) { ListFilesOf(event.GetItem()); });
    // The burn closes the window when it ends; until then a close asks to stop the kit, or is
    // the user's Close while the burn waits for a button.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
      if (event.CanVeto()) event.Veto();
      CloseOrStop();
    });
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowProgress(); });
    CentreOnParent();
  }

  void ShowChoices(const KitBurnChoices& choices) {
    choices_ = choices;
    devices_->Clear();
    for (const std::string& writer : choices.writers) devices_->Append(wxString::FromUTF8(writer));
    if (choices.writer >= 0 && choices.writer < static_cast<int>(devices_->GetCount()))
      devices_->SetSelection(choices.writer);
    label_->ChangeValue(wxString::FromUTF8(choices.volumeLabel));
    path_->ChangeValue(wxString::FromUTF8(choices.discPath));
    speed_->SetSelection(std::clamp(choices.speed, 0, 2));
    finalize_->SetValue(choices.finalize != 0);
    eject_->SetValue(choices.eject != 0);
    sessions_->SetValue(choices.includeSessions != 0);
  }

  void ShowTree(const KitBurnTreeFolder& root) {
    tree_->DeleteAllItems();
    files_->DeleteAllItems();
    root_ = root;
    const wxTreeItemId item = tree_->AddRoot("root", -1, -1, new FolderItem(root_));
    AddFolders(item, root_);
    tree_->ExpandAll();
    tree_->SelectItem(item);
    ListFilesOf(item);
  }

  void EnableControls(const KitBurnControlState& state) {
    waiting_ = state.enabled;
    for (wxWindow* control : std::initializer_list<wxWindow*>{devices_, reload_, label_, speed_, finalize_, eject_,
                                                              sessions_, tree_, files_})
      control->Enable(state.enabled);
    erase_->Enable(state.erasable);
    burn_->Enable(state.canBurn);
    close_->Enable(state.enabled || busy_);
    // Keys keep working: focus leaves a control that was just disabled.
    if (state.enabled && (FindFocus() == nullptr || !FindFocus()->IsEnabled()))
      (state.canBurn ? static_cast<wxWindow*>(burn_) : close_)->SetFocus();
  }

  // On the main thread: runs the window modally until the user presses a button.
  void WaitModally() {
    modalWait_ = true;
    ShowModal();
    modalWait_ = false;
    Show();
  }

  void ShowDisc(const KitBurnDiscView& disc) {
    const std::string media = KitMediaCodeName(disc.mediaCode);
    mediaType_->SetLabel(media.empty() || disc.mediaCode == 0 ? "No Disc" : wxString::FromUTF8(media));
    supported_->SetLabel(wxString::FromUTF8(disc.supportedTypes));
    spaceText_->SetLabel(wxString::FromUTF8(FormatByteSize(static_cast<std::uint64_t>(disc.selectedBytes)) + "/" +
                                            FormatByteSize(static_cast<std::uint64_t>(disc.freeBytes)) + "/" +
                                            FormatByteSize(static_cast<std::uint64_t>(disc.capacityBytes))));
    spaceBar_->SetValue(disc.selectedBytes > 0 && disc.freeBytes > 0 ? Percent(disc.selectedBytes, disc.freeBytes) : 0);
  }

  void ShowStatus(const std::string& text) { status_->SetLabel(wxString::FromUTF8(text)); }

  void SetStopAction(std::function<void()> stop) { stop_ = std::move(stop); }

  void SetBusy(bool busy) {
    busy_ = busy;
    close_->SetLabel(Text(busy ? kCancelText : kCloseText));
    close_->Enable(busy || waiting_);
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

  void AddFolders(const wxTreeItemId& parent, const KitBurnTreeFolder& folder) {
    for (const KitBurnTreeFolder& sub : folder.folders)
      AddFolders(tree_->AppendItem(parent, wxString::FromUTF8(sub.name), -1, -1, new FolderItem(sub)), sub);
  }

  void ListFilesOf(const wxTreeItemId& item) {
    files_->DeleteAllItems();
    const auto* data = item.IsOk() ? dynamic_cast<FolderItem*>(tree_->GetItemData(item)) : nullptr;
    if (data == nullptr) return;
    for (const auto& [name, source] : data->folder.files) {
      const long row = files_->InsertItem(files_->GetItemCount(), wxString::FromUTF8(name));
      files_->SetItem(row, 1, wxString::FromUTF8(source));
    }
  }

  KitBurnChoices ReadChoices() const {
    KitBurnChoices choices = choices_;
    choices.writer = devices_->GetSelection();
    choices.volumeLabel = label_->GetValue().utf8_string();
    choices.speed = std::max(0, speed_->GetSelection());
    choices.finalize = finalize_->GetValue() ? 1 : 0;
    choices.eject = eject_->GetValue() ? 1 : 0;
    choices.includeSessions = sessions_->GetValue() ? 1 : 0;
    return choices;
  }

  // Only while the burn waits for the user does a button reach it; the controls stay disabled
  // until it answers.
  void Press(KitBurnCommand command) {
    if (!waiting_) return;
    KitBurnAction action{.command = command, .choices = ReadChoices()};
    EnableControls({});
    pressed_->Push(std::move(action));
    if (modalWait_ && IsModal()) EndModal(wxID_OK);
  }

  void CloseOrStop() {
    if (busy_) {
      AskToStop();
    } else {
      Press(KitBurnCommand::kClose);
    }
  }

  void AskToStop() {
    if (!busy_) return;
    if (platform::MessageBox(platform::WindowHandleOf(this), platform::LoadResString(kAbortQuestion),
                             platform::LoadResString(kApplicationTitle),
                             platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES ||
        !busy_)
      return;
    if (stop_) stop_();
    status_->SetLabel(Text(kPleaseWait));
  }

  std::shared_ptr<PressedButtons> pressed_;
  std::function<void()> stop_;
  KitBurnChoices choices_;
  KitBurnTreeFolder root_;
  wxTimer timer_;
  wxChoice* devices_ = nullptr;
  wxButton* reload_ = nullptr;
  wxTextCtrl* label_ = nullptr;
  wxTextCtrl* path_ = nullptr;
  wxChoice* speed_ = nullptr;
  wxCheckBox* finalize_ = nullptr;
  wxCheckBox* eject_ = nullptr;
  wxCheckBox* sessions_ = nullptr;
  wxTreeCtrl* tree_ = nullptr;
  wxListCtrl* files_ = nullptr;
  wxButton* erase_ = nullptr;
  wxButton* burn_ = nullptr;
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
  bool waiting_ = false;
  bool modalWait_ = false;
};

// Each call reaches the window on the main thread: at once from there, else queued in order
// without waiting, as the burn holds the kit's lock, which a dialog on the main thread may be
// waiting for.
class KitBurnWindowOnMainThread final : public KitBurnWindow {
 public:
  explicit KitBurnWindowOnMainThread(platform::HWND owner)
      : dialog_(std::make_shared<KitBurnDialog*>(nullptr)), pressed_(std::make_shared<PressedButtons>()) {
    OnMain([dialog = dialog_, pressed = pressed_, owner] {
      *dialog = new KitBurnDialog(platform::WindowFromHandle(owner), pressed);
      (*dialog)->Show();
    });
  }
  ~KitBurnWindowOnMainThread() override {
    OnMain([dialog = dialog_] {
      if (!*dialog) return;
      if (ClosingHook()) ClosingHook()(**dialog);
      (*dialog)->Destroy();
      *dialog = nullptr;
    });
  }
  void ShowDisc(const KitBurnDiscView& disc) override {
    OnDialog([disc](KitBurnDialog& dialog) { dialog.ShowDisc(disc); });
  }
  void ShowStatus(const std::string& text) override {
    OnDialog([text](KitBurnDialog& dialog) { dialog.ShowStatus(text); });
  }
  void SetBusy(bool busy) override {
    OnDialog([busy](KitBurnDialog& dialog) { dialog.SetBusy(busy); });
  }
  void SetStopAction(std::function<void()> stop) override {
    OnDialog([stop = std::move(stop)](KitBurnDialog& dialog) { dialog.SetStopAction(stop); });
  }
  void ShowChoices(const KitBurnChoices& choices) override {
    OnDialog([choices](KitBurnDialog& dialog) { dialog.ShowChoices(choices); });
  }
  void ShowTree(const KitBurnTreeFolder& root) override {
    OnDialog([root](KitBurnDialog& dialog) { dialog.ShowTree(root); });
  }
  void EnableControls(const KitBurnControlState& state) override {
    OnDialog([state](KitBurnDialog& dialog) { dialog.EnableControls(state); });
  }
  KitBurnAction NextAction() override {
    if (!wxIsMainThread()) return pressed_->Wait();
    KitBurnAction action;
    if (pressed_->Pop(action) || !*dialog_) return action;
    (*dialog_)->WaitModally();
    // A window closed from elsewhere ends the wait as Close does.
    pressed_->Pop(action);
    return action;
  }

 private:
  static void OnMain(std::function<void()> call) {
    if (wxIsMainThread()) {
      call();
    } else {
      wxTheApp->CallAfter(std::move(call));
    }
  }
  void OnDialog(std::function<void(KitBurnDialog&)> call) {
    OnMain([dialog = dialog_, call = std::move(call)] {
      if (*dialog) call(**dialog);
    });
  }

  // Touched on the main thread only.
  std::shared_ptr<KitBurnDialog*> dialog_;
  std::shared_ptr<PressedButtons> pressed_;
};

}  // namespace

std::unique_ptr<KitBurnWindow> OpenKitBurnDialog(platform::HWND owner) {
  return std::make_unique<KitBurnWindowOnMainThread>(owner);
}

void SetKitBurnWindowClosingHook(std::function<void(wxDialog&)> hook) { ClosingHook() = std::move(hook); }

}  // namespace harrowg9
