/*
 * Shows the disc burn's dialog and ties it to the burn object that does the work. RunBurnWindow
 * creates the burn, then a BurnWindowView, which makes a BurnDialogWindow on the main thread.
 * Control flows in two directions: the user's button presses and device choice are posted to the
 * burn's message handle, and the burn answers through the view, which carries each change over to
 * the main thread. The window keeps pointers to the burn's folders, so the burn must outlive it.
 */
#include "falkwren/gui/burn_window.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/treectrl.h>

#include <map>

#include "common/number_formatting.h"
#include "falkwren/gui/help_page.h"
#include "falkwren/gui/keep_focus.h"
#include "falkwren/gui/module_strings.h"
#include "falkwren/gui/progress_controls.h"
#include "falkwren/server/burn_dialog.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace falkwren {

namespace {

constexpr int kDialogId = 102;
constexpr int kWidth = 330, kHeight = 304;
constexpr int kBurnSupportedMediaId = 998, kBurnCurrentMediaId = 999, kSpaceBarId = 1021, kSpaceTextId = 1022;
constexpr int kVolumeLabelId = 1023, kFinalizeId = 1024, kBurnEjectId = 1025, kSpeedLabelId = 1026;
constexpr int kTreeId = 1028, kFileListId = 1029, kDiscPathId = 1308, kBootImageId = 1307, kBootImageLabelId = 8836;
constexpr int kIncludeSessionsId = 7, kSpeedId = 8828, kBurnHelpId = 1043;

// Rectangles are x, y, width and height in dialog units. They fill the strip between the "Files to
// Burn" box, which ends at 138 + 86 = 224, and the button row at 284.
constexpr ProgressLayout kProgressLayout{
    .estimatedLabel = {7, 228, 55, 8}, .estimated = {62, 228, 30, 8},
    .leftLabel = {100, 228, 40, 8},    .left = {140, 228, 30, 8},
    .status = {7, 239, 316, 8},        .writeBar = {7, 249, 316, 10},
    .bufferText = {7, 262, 316, 8},    .bufferBar = {7, 272, 316, 6}};

// The function-local static is constructed on first use, so the hook can be set from other static
// initialisers. Returning a reference lets the setter assign through it.
std::function<void(wxDialog&)>& ClosingHook() {
  static std::function<void(wxDialog&)> hook;
  return hook;
}

// Ties a tree item to its folder. The tree control owns and deletes this object, while the folder
// is borrowed from the burn's list.
class FolderItem : public wxTreeItemData {
 public:
  explicit FolderItem(const CFoldersAndFiles* folder) : folder(folder) {}
  const CFoldersAndFiles* folder;
};

// The dialog itself, to be used on the main thread. It holds no burn logic: it posts what the user
// asks for and displays what it is told, with three flags deciding which controls are enabled.
class BurnDialogWindow : public wxDialog {
 public:
  BurnDialogWindow(platform::HWND burn, const CFoldersAndFiles* rootFolder)
      : wxDialog(nullptr, platform::WxIdFromDesigned(kDialogId), "Burn CD/DVD"), burn_(burn) {
    platform::SetDesignedClientSize(*this, kWidth, kHeight);
    Place(new wxStaticBox(this, wxID_ANY, "Device"), {7, 4, 316, 84});
    devices_ = Place(new wxChoice(this, Id(kBurnControlDevices)), {14, 16, 302, 12});
    Place(new wxStaticText(this, wxID_ANY, "Supported Media Types:"), {14, 33, 88, 8});
    supported_ = Place(new wxStaticText(this, Id(kBurnSupportedMediaId), {}, wxDefaultPosition, wxDefaultSize,
                                        wxST_NO_AUTORESIZE),
                       {104, 33, 212, 16});
    Place(new wxStaticText(this, wxID_ANY, "Current Media Type:"), {14, 51, 88, 8});
    current_ = Place(new wxStaticText(this, Id(kBurnCurrentMediaId), {}, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE),
                     {104, 51, 212, 8});
    // The range of 100 lets SetSpace pass its percentage straight through.
    spaceBar_ = Place(new wxGauge(this, Id(kSpaceBarId), 100), {14, 66, 150, 10});
    spaceText_ = Place(new wxStaticText(this, Id(kSpaceTextId), {}, wxDefaultPosition, wxDefaultSize,
                                        wxALIGN_RIGHT | wxST_NO_AUTORESIZE),
                       {168, 67, 148, 8});

    Place(new wxStaticText(this, wxID_ANY, "Volume label:"), {7, 94, 50, 8});
    label_ = Place(new wxTextCtrl(this, Id(kVolumeLabelId)), {60, 92, 110, 12});
    Place(new wxStaticText(this, Id(kSpeedLabelId), "&Speed:"), {178, 94, 28, 8});
    speeds_ = Place(new wxChoice(this, Id(kSpeedId)), {208, 92, 115, 12});
    // The order matters: an entry's position, 0 to 2, is the speedIndex that ShowFields selects.
    for (const platform::UINT id : {48244u, 48243u, 48242u}) speeds_->Append(wxString::FromUTF8(DialogString(id)));
    finalize_ = Place(new wxCheckBox(this, Id(kFinalizeId), "Finalize"), {7, 108, 60, 10});
    eject_ = Place(new wxCheckBox(this, Id(kBurnEjectId), "Eject after burning"), {70, 108, 90, 10});
    sessions_ = Place(new wxCheckBox(this, Id(kIncludeSessionsId), "&Include all previous sessions"), {165, 108, 158, 10});
    Place(new wxStaticText(this, wxID_ANY, "&CD/DVD path:"), {7, 124, 50, 8});
    discPath_ = Place(new wxTextCtrl(this, Id(kDiscPathId), {}, wxDefaultPosition, wxDefaultSize, wxTE_READONLY),
                      {60, 122, 263, 12});
    // The boot image label and field take the same rectangles as the disc path's and are hidden,
    // so the two pairs must not be shown together.
    Place(new wxStaticText(this, Id(kBootImageLabelId), "&Boot image:"), {7, 124, 50, 8})->Hide();
    Place(new wxTextCtrl(this, Id(kBootImageId)), {60, 122, 263, 12})->Hide();

    Place(new wxStaticBox(this, wxID_ANY, "Files to Burn"), {7, 138, 316, 86});
    tree_ = Place(new wxTreeCtrl(this, Id(kTreeId), wxDefaultPosition, wxDefaultSize,
                                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN),
                  {14, 150, 100, 68});
    files_ = Place(new wxListCtrl(this, Id(kFileListId), wxDefaultPosition, wxDefaultSize,
                                  wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN),
                   {118, 150, 198, 68});
    // The columns ask for 107 + 150 = 257 units in a list 198 wide, so the list scrolls sideways
    // to show the whole path.
    files_->AppendColumn(wxString::FromUTF8(DialogString(1054)), wxLIST_FORMAT_LEFT, ToPixels(107));
    files_->AppendColumn(wxString::FromUTF8(DialogString(1055)), wxLIST_FORMAT_LEFT, ToPixels(150));
    const wxTreeItemId root = tree_->AddRoot(wxString::FromUTF8(DialogString(1051)), -1, -1, new FolderItem(rootFolder));
    folderItems_[rootFolder] = root;
    // Null is mapped to the root as well, so FolderAdded with a null parent puts the folder at the
    // top level.
    folderItems_[nullptr] = root;

    progress_.Create(*this, kProgressLayout);
    burnButton_ = Place(new wxButton(this, Id(kBurnControlBurn), "Burn"), {7, 284, 50, 14});
    erase_ = Place(new wxButton(this, Id(kBurnControlErase), "&Erase"), {61, 284, 50, 14});
    reload_ = Place(new wxButton(this, Id(kBurnControlReload), "&Reload"), {115, 284, 50, 14});
    Place(new wxButton(this, Id(kBurnHelpId), "Help"), {219, 284, 50, 14});
    close_ = Place(new wxButton(this, Id(kBurnControlClose), "Close"), {273, 284, 50, 14});
    SetEscapeId(close_->GetId());
    burnButton_->SetDefault();

    for (const int command : {kBurnControlBurn, kBurnControlErase, kBurnControlReload, kBurnControlClose})
      Bind(wxEVT_BUTTON, [this, command](wxCommandEvent&) { PostCommand(command); }, Id(command));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpPage(platform::WindowHandleOf(this)); }, Id(kBurnHelpId));
    devices_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
      // Packed as in a Windows WM_COMMAND: the control id in the low word, the notification code
      // in the high word. The second parameter carries the chosen index instead of a control
      // handle.
      platform::PostMessage(burn_, platform::WM_COMMAND, static_cast<platform::WPARAM>(platform::MAKELPARAM(kBurnControlDevices, kBurnDeviceSelectionChanged)),
                            devices_->GetSelection());
    });
    tree_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) { ShowFilesOf(event.GetItem()); });
    // Escape is Close, as in a modal dialog, also while the window is shown modeless. Return
    // presses the default button (Burn) from any control but a push button, which takes it
    // itself: the toolkit's drop-down lists would open their list on it instead.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
      const int key = event.GetKeyCode();
      if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // Skip passes the key on, so a focused push button is pressed by it, be it Erase, Close or
        // another.
        if (dynamic_cast<wxButton*>(FindFocus()) != nullptr) return event.Skip();
        if (burnButton_->IsEnabled()) PostCommand(kBurnControlBurn);
        // Returning without Skip swallows the key, also when the main button is disabled during an
        // erase. During a burn the same button is labelled Cancel, so Return asks for that.
        return;
      }
      if (key != WXK_ESCAPE) return event.Skip();
      // Close is disabled while burning or erasing, so Escape is swallowed then.
      if (close_->IsEnabled()) PostCommand(kBurnControlClose);
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
      // A close that cannot be refused goes to the default handling. Otherwise the window stays
      // and the burn receives WM_CLOSE; the window is destroyed later, by the view's destructor.
      if (!event.CanVeto()) return event.Skip();
      event.Veto();
      platform::PostMessage(burn_, platform::WM_CLOSE, 0, 0);
    });
    CentreOnScreen();
  }

  void SetRecorders(const std::vector<std::string>& items, int selected) {
    devices_->Clear();
    for (const std::string& item : items) devices_->Append(wxString::FromUTF8(item));
    // A negative index leaves no recorder selected. SetSelection sends no choice event, so this
    // does not post a device change back to the burn.
    if (selected >= 0) devices_->SetSelection(selected);
  }

  void SetMediaTexts(const std::string& supported, const std::string& current) {
    supported_->SetLabel(wxString::FromUTF8(supported));
    current_->SetLabel(wxString::FromUTF8(current));
  }

  void SetEraseAllowed(bool allowed) {
    // The permission is remembered apart from the button's state: if it arrives during a burn, the
    // button stays disabled until SetBurning(false) runs EnableControls, which reads it again.
    eraseAllowed_ = allowed;
    erase_->Enable(allowed && !burning_ && !erasing_);
  }

  void ShowFields(const BurnDialogFields& fields) {
    // ChangeValue sets the text without sending a text event, which SetValue would do.
    label_->ChangeValue(wxString::FromUTF8(fields.volumeLabel));
    finalize_->SetValue(fields.finalize != 0);
    eject_->SetValue(fields.ejectAfterBurning != 0);
    sessions_->SetValue(fields.includeSessions != 0);
    // An index outside the list leaves the present choice as it is instead of reaching the
    // control.
    if (fields.speedIndex >= 0 && fields.speedIndex < static_cast<int>(speeds_->GetCount()))
      speeds_->SetSelection(fields.speedIndex);
    discPath_->ChangeValue(wxString::FromUTF8(fields.discPath));
  }

  void ReadFields(BurnDialogFields& fields) const {
    fields.volumeLabel = label_->GetValue().utf8_string();
    fields.finalize = finalize_->GetValue() ? 1 : 0;
    fields.ejectAfterBurning = eject_->GetValue() ? 1 : 0;
    fields.includeSessions = sessions_->GetValue() ? 1 : 0;
  }

  // The text reads selected/free/capacity. The percentage goes to a gauge with a range of 100, so
  // the caller must keep it within 0 to 100.
  void SetSpace(std::uint64_t selected, std::uint64_t free, std::uint64_t capacity, int percent) {
    spaceText_->SetLabel(wxString::FromUTF8(FormatByteSize(selected) + "/" + FormatByteSize(free) + "/" +
                                            FormatByteSize(capacity)));
    spaceBar_->SetValue(percent);
  }

  void FolderAdded(const CFoldersAndFiles* parent, const CFoldersAndFiles* folder) {
    const auto found = folderItems_.find(parent);
    // Parents must be announced before their children. A folder with an unknown parent is dropped
    // without being recorded, so folders announced below it are dropped too.
    if (found == folderItems_.end()) return;
    folderItems_[folder] =
        tree_->AppendItem(found->second, wxString::FromUTF8(folder->GetName()), -1, -1, new FolderItem(folder));
    tree_->Expand(found->second);
  }

  // One button serves both purposes and posts the same command either way; the burn must tell
  // start from cancel by its own state.
  void SetBurning(bool burning) {
    burning_ = burning;
    burnButton_->SetLabel(burning ? "Cancel" : "Burn");
    EnableControls();
  }

  void SetErasing(bool erasing) {
    erasing_ = erasing;
    EnableControls();
  }

  void SetStatus(const std::string& text) { progress_.SetStatus(wxString::FromUTF8(text)); }
  DiscProgressControls& Progress() { return progress_; }

 private:
  static int Id(int designed) { return platform::WxIdFromDesigned(designed); }
  // Converts a width only: the vertical part is passed as 0 and x is taken from the result.
  int ToPixels(int dialogUnits) const { return platform::DialogSizeToPixels(*this, dialogUnits, 0).x; }

  // Returns the control with its own type, so that the constructor can create, place and store it
  // in one expression. The control is already a child of the dialog, which deletes it.
  template <typename Control>
  Control* Place(Control* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
    return control;
  }

  // Posting returns at once, so the event handler finishes before the burn acts on the command and
  // the main thread is free for the view calls that follow.
  void PostCommand(int command) { platform::PostMessage(burn_, platform::WM_COMMAND, command, 0); }

  // Derives the enabled states from the three flags, so it must run after burning_ or erasing_
  // changes. Help is not in the list and stays usable throughout.
  void EnableControls() {
    const bool idle = !burning_ && !erasing_;
    for (wxWindow* control : std::initializer_list<wxWindow*>{devices_, tree_, files_, discPath_, close_, eject_, finalize_,
                                                               label_, speeds_, sessions_, reload_})
      control->Enable(idle);
    erase_->Enable(idle && eraseAllowed_);
    // Unlike the others this button stays enabled during a burn, where it is the way to cancel; an
    // erase disables it.
    burnButton_->Enable(!erasing_);
    KeepFocusIn(*this, *burnButton_);
  }

  void ShowFilesOf(const wxTreeItemId& item) {
    // Selecting the item already shown keeps the list, with its selection and scroll position.
    if (item == shownItem_) return;
    shownItem_ = item;
    files_->DeleteAllItems();
    const auto* data = item.IsOk() ? dynamic_cast<FolderItem*>(tree_->GetItemData(item)) : nullptr;
    // The list has been emptied by now, so an invalid item or one without a folder shows no files.
    if (!data || !data->folder) return;
    for (const CFileEntry& file : data->folder->Files()) {
      const long row = files_->InsertItem(files_->GetItemCount(), wxString::FromUTF8(file.name));
      files_->SetItem(row, 1, wxString::FromUTF8(file.sourcePath));
    }
  }

  platform::HWND burn_;
  wxChoice* devices_ = nullptr;
  wxChoice* speeds_ = nullptr;
  wxStaticText* supported_ = nullptr;
  wxStaticText* current_ = nullptr;
  wxStaticText* spaceText_ = nullptr;
  wxGauge* spaceBar_ = nullptr;
  wxTextCtrl* label_ = nullptr;
  wxTextCtrl* discPath_ = nullptr;
  wxCheckBox* finalize_ = nullptr;
  wxCheckBox* eject_ = nullptr;
  wxCheckBox* sessions_ = nullptr;
  wxTreeCtrl* tree_ = nullptr;
  wxListCtrl* files_ = nullptr;
  wxButton* burnButton_ = nullptr;
  wxButton* erase_ = nullptr;
  wxButton* reload_ = nullptr;
  wxButton* close_ = nullptr;
  DiscProgressControls progress_;
  // Finds the tree item for a folder by the folder's address, so folders must stay at the same
  // address while the window lives. The root is entered under two keys, its own address and null.
  std::map<const CFoldersAndFiles*, wxTreeItemId> folderItems_;
  wxTreeItemId shownItem_;
  // Latest answer from SetEraseAllowed; false until the burn has given one, so Erase is not
  // offered by EnableControls before that.
  bool eraseAllowed_ = false;
  bool burning_ = false;
  bool erasing_ = false;
};

// The burn's view: called on the caller's thread, each change made on the main thread while the
// caller serves what is sent to it.
class BurnWindowView : public BurnDialogView {
 public:
  BurnWindowView(platform::HWND burn, const CFoldersAndFiles* rootFolder) {
    // The lambda captures by reference and fills members that are used right afterwards, which
    // relies on this call returning only when the lambda has run. The same holds for OnWindow.
    platform::RunOnMainThreadServing([&] {
      window_ = new BurnDialogWindow(burn, rootFolder);
      // The handle is kept so that ShowError and AskRetry can name their owner from the caller's
      // thread without touching the window object.
      owner_ = platform::WindowHandleOf(window_);
    });
  }
  ~BurnWindowView() override {
    platform::RunOnMainThreadServing([&] {
      // The hook runs while the window and its controls still exist. Destroy comes after it, and
      // wxWidgets may put off the actual deletion of a top-level window until its events are
      // handled.
      if (ClosingHook()) ClosingHook()(*window_);
      window_->Destroy();
    });
  }

  BurnDialogWindow& Window() { return *window_; }
  bool EndedNow() const { return ended_; }

  void SetStatusText(const std::string& text) override { OnWindow([&] { window_->SetStatus(text); }); }
  void SetRecorders(const std::vector<std::string>& items, int selected) override {
    OnWindow([&] { window_->SetRecorders(items, selected); });
  }
  void SetMediaTexts(const std::string& supported, const std::string& current) override {
    OnWindow([&] { window_->SetMediaTexts(supported, current); });
  }
  void SetEraseAllowed(bool allowed) override { OnWindow([&] { window_->SetEraseAllowed(allowed); }); }
  void ShowFields(const BurnDialogFields& fields) override { OnWindow([&] { window_->ShowFields(fields); }); }
  void ReadFields(BurnDialogFields& fields) override { OnWindow([&] { window_->ReadFields(fields); }); }
  void SetSpace(std::uint64_t selected, std::uint64_t free, std::uint64_t capacity, int percent) override {
    OnWindow([&] { window_->SetSpace(selected, free, capacity, percent); });
  }
  void FolderAdded(const CFoldersAndFiles* parent, const CFoldersAndFiles* folder) override {
    OnWindow([&] { window_->FolderAdded(parent, folder); });
  }
  void SetBurning(bool burning) override { OnWindow([&] { window_->SetBurning(burning); }); }
  void SetErasing(bool erasing) override { OnWindow([&] { window_->SetErasing(erasing); }); }
  void WriteProgress(int action, const DiscProgressRecord& record) override {
    // Events with other action numbers leave the progress controls unchanged.
    if (action == 4) OnWindow([&] { window_->Progress().WriteStep(record); });
  }
  void EraseProgress(const DiscProgressRecord& record) override {
    OnWindow([&] { window_->Progress().EraseStep(record); });
  }
  void EraseProgressReset() override { OnWindow([&] { window_->Progress().Reset(); }); }
  void ShowError(const std::string& text) override {
    platform::MessageBox(owner_, text, "Harrowgleam", platform::MB_OK | platform::MB_ICONERROR);
  }
  bool AskRetry(const std::string& question) override {
    // Only Yes counts as consent; other results mean no retry.
    return platform::MessageBox(owner_, question, "Harrowgleam", platform::MB_YESNO | platform::MB_ICONWARNING) ==
           platform::IDYES;
  }
  void Ended() override {
    ended_ = true;
    OnWindow([&] {
      // Ends the ShowModal call in RunBurnWindow. A window shown modeless has no modal loop to
      // leave, and EndModal must not be called on it. The IDOK given here is not used, as
      // RunBurnWindow takes its result from Finish.
      if (window_->IsModal()) window_->EndModal(platform::IDOK);
    });
  }

 private:
  void OnWindow(const std::function<void()>& change) { platform::RunOnMainThreadServing(change); }

  BurnDialogWindow* window_ = nullptr;
  platform::HWND owner_ = 0;
  bool ended_ = false;
};

}  // namespace

// Replaces the earlier hook; an empty function turns it off, since the view's destructor tests it
// before calling.
void SetBurnWindowClosingHook(std::function<void(wxDialog&)> hook) { ClosingHook() = std::move(hook); }

// Runs one burn from start to end and returns IDOK or IDCANCEL. It may be called on the main
// thread, where the window is modal, or on another thread, where it is modeless and the caller's
// thread serves the burn.
int RunBurnWindow(BurnRequest& request) {
  CBurnCDDlg burn(&request);
  // Declared after the burn and so destroyed before it: the window's tree items and folder map
  // point into the burn's list.
  BurnWindowView view(burn.Handle(), &burn.BurnList());
  // Must come before Begin so that what the burn reports while starting reaches the window.
  burn.SetView(&view);
  if (burn.Begin()) {
    if (wxIsMainThread()) {
      // The main thread's loop serves the burn's messages while the window is modal.
      if (!burn.Ended()) view.Window().ShowModal();
    } else {
      platform::RunOnMainThreadServing([&] {
        view.Window().Show();
        view.Window().Raise();
      });
      // Keeps this thread here until the burn is over; the window stays on the main thread.
      burn.RunUntilEnded();
    }
  }
  // Finish is called also when Begin failed, and it runs while the view is still alive, because
  // locals are destroyed after the return value is computed.
  return burn.Finish() ? platform::IDOK : platform::IDCANCEL;
}

}  // namespace falkwren
