/*
 * Shows a run's progress in a wx window that other threads can drive. ProgressDialog is the window
 * and belongs to the main thread; ProgressDialogDisplay is what the caller holds, and it queues
 * each change as a closure for the wx event loop. The two meet in a shared DialogSlot: a queued
 * change finds the window through it, or does nothing once the slot is empty. In the other
 * direction, Cancel, the Details button and the progress messages sent to the window's handle go
 * out through the callbacks of the set-up.
 */
#include "harrowg9/runner/gui/progress_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/thread.h>

#include <array>
#include <cassert>
#include <utility>

#include "common/resource_strings.h"
#include "controls/gui/busy_progress_window.h"
#include "controls/gui/program_icon.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/runner/gui/detail_list_icons.h"
#include "harrowg9/runner/headless_progress_display.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

constexpr int kWidth = 340;
constexpr int kHeight = 146;
constexpr platform::DialogRect kIconRect{7, 7, 21, 20};
constexpr platform::DialogRect kStatusRect{34, 7, 299, 17};
constexpr platform::DialogRect kCounterRect{34, 27, 299, 8};
constexpr platform::DialogRect kFileGroupRect{7, 39, 326, 29};
constexpr platform::DialogRect kFileBarRect{15, 52, 274, 10};
constexpr platform::DialogRect kFilePercentRect{293, 53, 34, 8};
constexpr platform::DialogRect kTotalGroupRect{7, 72, 326, 29};
constexpr platform::DialogRect kTotalBarRect{15, 85, 274, 10};
constexpr platform::DialogRect kTotalPercentRect{293, 86, 34, 8};
constexpr platform::DialogRect kSeparatorRect{7, 108, 326, 1};
constexpr platform::DialogRect kCancelRect{145, 118, 50, 14};
constexpr platform::DialogRect kElapsedLabelRect{7, 121, 50, 8};
constexpr platform::DialogRect kElapsedTimeRect{59, 119, 60, 12};
constexpr platform::DialogRect kDetailsButtonRect{283, 118, 50, 14};
// Below the collapsed window: showing the details grows the window over it.
constexpr platform::DialogRect kDetailListRect{7, kHeight, 326, 100};
// Pixels between the detail list and the window's lower edge once expanded.
constexpr int kDetailMargin = 10;

constexpr int kBarRange = 100;
constexpr int kBusyInterval = 250;
// Indexed by column number: type, site, code, message. A column added or moved has to change here,
// in kColumnFormats and in the SetItem calls of AddDetailLine together.
constexpr platform::UINT kColumnTexts[kDetailColumns] = {48356, 48357, 48359, 48358};
constexpr int kColumnFormats[kDetailColumns] = {wxLIST_FORMAT_LEFT, wxLIST_FORMAT_RIGHT, wxLIST_FORMAT_RIGHT,
                                                wxLIST_FORMAT_LEFT};

class ProgressDialog;

// Who may reach the dialog from another thread: only the main thread reads it, and the dialog
// clears it when it goes, whoever destroys it.
struct DialogSlot {
  ProgressDialog* dialog = nullptr;
};

// The window itself. Its controls are children that wx deletes along with it, so the plain
// pointers below stay valid as long as the dialog does. The public methods do not check their
// thread; they count on being run through ProgressDialogDisplay::Post.
class ProgressDialog : public wxDialog {
 public:
  ProgressDialog(const ProgressDisplaySetup& setup, std::shared_ptr<DialogSlot> slot)
      : wxDialog(nullptr, platform::WxIdFromDesigned(IDD_PROGRESS), "Progress", wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxFRAME_TOOL_WINDOW),
        slot_(std::move(slot)),
        cancel_(setup.cancel) {
    assert(wxIsMainThread() && "windows only on the main thread");
    // No change can arrive during construction: the display that posts them is made only after the
    // factory's blocking call has returned.
    slot_->dialog = this;
    platform::SetDesignedClientSize(*this, kWidth, kHeight);
    // Kept in pixels, so that CollapseDetails comes back to exactly this height. ExpandDetails
    // adds to this value and not to the current height, so expanding twice grows the window once.
    collapsedHeight_ = GetClientSize().y;
    SetIcons(ProgramIcons());

    Place(new wxStaticBitmap(this, wxID_ANY, ProgramIconBitmap(32)), kIconRect);
    // Without autoresize the control keeps its designed rectangle whatever the text. A text too
    // long for it loses its middle, so both ends of a long path stay readable.
    status_ = Place(new wxStaticText(this, Id(IDC_PROGRESS_STATUS), "Status Text", wxDefaultPosition, wxDefaultSize,
                                     wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE),
                    kStatusRect);
    counter_ = Place(new wxStaticText(this, Id(IDC_PROGRESS_COUNTER), "File 0 of 0"), kCounterRect);
    fileGroup_ = Place(new wxStaticBox(this, Id(IDC_PROGRESS_FILE_GROUP), "Current file progress"), kFileGroupRect);
    filePercent_ = Place(new wxStaticText(this, Id(IDC_PROGRESS_FILE_PERCENT), " 0%", wxDefaultPosition,
                                          wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE),
                         kFilePercentRect);
    fileBar_ = Place(new wxGauge(this, Id(IDC_PROGRESS_FILE_BAR), kBarRange), kFileBarRect);
    totalGroup_ = Place(new wxStaticBox(this, Id(IDC_PROGRESS_TOTAL_GROUP), "Total progress"), kTotalGroupRect);
    totalPercent_ = Place(new wxStaticText(this, Id(IDC_PROGRESS_TOTAL_PERCENT), " 0%", wxDefaultPosition,
                                           wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE),
                          kTotalPercentRect);
    totalBar_ = Place(new wxGauge(this, Id(IDC_PROGRESS_TOTAL_BAR), kBarRange), kTotalBarRect);
    Place(new wxStaticLine(this, wxID_ANY), kSeparatorRect);
    cancelButton_ = Place(new wxButton(this, Id(platform::IDCANCEL), "Cancel"), kCancelRect);
    Place(new wxStaticText(this, Id(IDC_PROGRESS_ELAPSED_LABEL), "Elapsed time:"), kElapsedLabelRect)->Hide();
    Place(new wxTextCtrl(this, Id(IDC_PROGRESS_ELAPSED_TIME), wxString(), wxDefaultPosition, wxDefaultSize,
                         wxTE_READONLY),
          kElapsedTimeRect)
        ->Hide();
    auto* detailsButton = Place(new wxButton(this, Id(IDC_PROGRESS_DETAILS_BUTTON), "Details"), kDetailsButtonRect);
    detailsButton->Hide();
    busyB_ = Place(new BusyProgressWindow(this, IDC_PROGRESS_BUSY_B, 10, 0), kFileBarRect);
    // This control gets the very rectangle of the total bar, so ShowBusy has to hide the bar's
    // parts while this one is visible.
    busyA_ = Place(new BusyProgressWindow(this, IDC_PROGRESS_BUSY_A, 10, 0), kTotalBarRect);
    details_ = Place(new wxListCtrl(this, Id(IDC_PROGRESS_DETAILS), wxDefaultPosition, wxDefaultSize,
                                    wxLC_REPORT | wxBORDER_SUNKEN),
                     kDetailListRect);

    // The set-up of a new window: empty texts, the busy controls ready but hidden.
    status_->SetLabelText({});
    counter_->SetLabelText({});
    for (BusyProgressWindow* busy : {busyA_, busyB_}) {
      busy->Control().SetInterval(kBusyInterval);
      busy->Control().SetRange(-100, 100);
      busy->Hide();
    }
    // Has to come after the controls are made, because it goes through FileBarParts, whose
    // pointers are null until then.
    EnableFileBar(!setup.fileBarDisabled);
    MakeColumns(setup.columns);

    // Escape now counts as a press of Cancel. The button's handler does not skip the event, so the
    // dialog's own handling, which would dismiss the window, does not run.
    SetEscapeId(cancelButton_->GetId());
    cancelButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); });
    // The button only calls back. Whether ExpandDetails or CollapseDetails follows is up to the
    // receiver of the callback.
    detailsButton->Bind(wxEVT_BUTTON, [details = setup.details](wxCommandEvent&) {
      if (details) details();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
      // A close that cannot be refused goes on to the default handling. Any other is vetoed and
      // becomes a cancel request, so the window stays until the display object destroys it.
      if (!event.CanVeto()) return event.Skip();
      event.Veto();
      Cancel();
    });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) { ShowDetailMenu(); });
    // Each of these messages goes to the set-up's callback together with its number; without a
    // callback the answer is 0. The callback is copied into the closure because setup is only a
    // reference, which need not outlive the constructor.
    for (const platform::UINT message : {UM_RUN_LOG_LINE, UM_SET_TOTAL_FILES, UM_SET_FILE_PROGRESS}) {
      platform::SetWindowMessageHandler(this, message, [messages = setup.messages, message](platform::WPARAM wParam,
                                                                                            platform::LPARAM lParam) {
        return messages ? messages(message, wParam, lParam) : 0;
      });
    }
    CentreOnScreen();
  }

  ~ProgressDialog() override {
    // The display may have emptied the slot before it called Destroy. Either way a change still in
    // the queue finds no window from here on.
    if (slot_->dialog == this) slot_->dialog = nullptr;
  }

  platform::HWND Handle() { return platform::WindowHandleOf(this); }

  // SetLabelText takes the text literally, so an ampersand in a file name is shown and does not
  // mark a shortcut letter.
  void SetStatus(const std::string& text) { status_->SetLabelText(wxString::FromUTF8(text)); }
  void SetCounter(const std::string& text) { counter_->SetLabelText(wxString::FromUTF8(text)); }
  // The caller has to keep the position within 0 to kBarRange, the range the gauge was made with.
  void SetFileBar(int position) { fileBar_->SetValue(position); }
  void SetFilePercent(const std::string& text) { filePercent_->SetLabelText(wxString::FromUTF8(text)); }
  void SetTotalBar(int position) { totalBar_->SetValue(position); }
  void SetTotalPercent(const std::string& text) { totalPercent_->SetLabelText(wxString::FromUTF8(text)); }

  void EnableFileBar(bool enabled) {
    for (wxWindow* part : FileBarParts()) part->Enable(enabled);
  }
  // Greys the two gauges alone, while EnableFileBar also takes in the percent text and the group
  // box of the file bar.
  void EnableBars(bool enabled) {
    fileBar_->Enable(enabled);
    totalBar_->Enable(enabled);
  }
  void EnableCancel(bool enabled) { cancelButton_->Enable(enabled); }

  // Swaps the total bar, its percent text and its group for the animated control. The file bar's
  // parts go only with coverFileBar, and HideBusy then needs uncoverFileBar set, or they stay
  // hidden.
  void ShowBusy(bool coverFileBar) {
    for (wxWindow* part : TotalBarParts()) part->Hide();
    busyA_->Show();
    busyA_->Control().StartAnimation();
    if (coverFileBar)
      for (wxWindow* part : FileBarParts()) part->Hide();
  }
  void HideBusy(bool uncoverFileBar) {
    busyA_->Control().StopAnimation();
    busyA_->Hide();
    if (uncoverFileBar)
      for (wxWindow* part : FileBarParts()) part->Show();
    for (wxWindow* part : TotalBarParts()) part->Show();
  }

  void SetSmallIcon(platform::UINT iconId) {
    const wxIcon icon = LoadProgramIcon(iconId);
    // When no usable icon comes back, the window keeps the ones it has.
    if (!icon.IsOk()) return;
    // The bundle keeps one icon a size: the small one takes the place of the one it had.
    wxIconBundle icons = GetIcons();
    icons.AddIcon(icon);
    SetIcons(icons);
  }

  void ExpandDetails() {
    // The list begins where the collapsed window ends (y is kHeight), so its own height and the
    // margin below it are all there is to add. The width stays as it is.
    SetClientSize(GetClientSize().x, collapsedHeight_ + details_->GetSize().y + kDetailMargin);
  }
  void CollapseDetails() { SetClientSize(GetClientSize().x, collapsedHeight_); }

  void AddDetailLine(const ProgressDetailLine& line, bool separate) {
    // Only a list whose last line the user sees follows the new line down.
    const long count = details_->GetItemCount();
    // Measured before anything is inserted, since the new rows would themselves push the last line
    // out of sight. With 40 lines and 10 to a page, top item 30 gives 40 >= 40 and the list
    // follows; top item 29 gives 39 and it stays put.
    const bool lastVisible = details_->GetTopItem() + details_->GetCountPerPage() >= count;
    // Two blank rows set the new line apart from the earlier ones; an empty list has nothing to be
    // set apart from.
    if (separate && count > 0) {
      details_->InsertItem(details_->GetItemCount(), wxString());
      details_->InsertItem(details_->GetItemCount(), wxString());
    }
    // The count is read again because blank rows may have moved the end: after 5 lines and two
    // blanks the new row gets index 7. The calls below go by the index that InsertItem returns.
    const long item = details_->InsertItem(details_->GetItemCount(), wxString::FromUTF8(line.type), line.icon);
    details_->SetItem(item, 1, wxString::FromUTF8(line.site));
    details_->SetItem(item, 2, wxString::FromUTF8(line.code));
    details_->SetItem(item, 3, wxString::FromUTF8(line.message));
    // The colour code stays with the row as its item data. The text colour is set only for lines
    // that are not black: red for kDetailRed, blue for other values.
    details_->SetItemData(item, line.colour);
    if (line.colour != kDetailBlack) details_->SetItemTextColour(item, line.colour == kDetailRed ? *wxRED : *wxBLUE);
    if (lastVisible) details_->EnsureVisible(item);
  }

 private:
  // Moves a new control to its designed rectangle and returns it with its own type, so that
  // making, placing and storing it fit into one statement.
  template <typename Control>
  Control* Place(Control* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
    return control;
  }
  static int Id(int designedId) { return platform::WxIdFromDesigned(designedId); }

  // The windows that make up one bar and are hidden and shown together. A control added to a bar's
  // group belongs in its array, or it would stay visible under the busy control.
  std::array<wxWindow*, 3> FileBarParts() const { return {fileBar_, filePercent_, fileGroup_}; }
  std::array<wxWindow*, 3> TotalBarParts() const { return {totalBar_, totalPercent_, totalGroup_}; }

  void MakeColumns(const DetailColumnLayout& layout) {
    // AssignImageList makes the control the owner of the list, which settles who frees what
    // MakeDetailListIcons returns. SetImageList would leave that to the dialog.
    details_->AssignImageList(MakeDetailListIcons(), wxIMAGE_LIST_SMALL);
    for (int column = 0; column < kDetailColumns; ++column) {
      const auto index = static_cast<std::size_t>(column);
      details_->InsertColumn(column, wxString::FromUTF8(LoadResString(kColumnTexts[index])), kColumnFormats[index],
                             layout.widths[index]);
    }
    // Position to column: an order of 0, 3, 1, 2 shows the message second. It is set after the
    // loop above because wx expects one entry for each existing column.
    wxArrayInt order;
    for (int column = 0; column < kDetailColumns; ++column) order.push_back(layout.order[static_cast<std::size_t>(column)]);
    details_->SetColumnsOrder(order);
  }

  // The button and a vetoed close both end here. This only reports the wish: it neither closes the
  // window nor disables the button, which is left to later calls from the caller's side.
  void Cancel() {
    if (cancel_) cancel_();
  }

  void ShowDetailMenu() {
    // Context menu events also travel up from the other controls to the dialog, so the pointer's
    // place decides whether the list was meant.
    if (!details_->GetScreenRect().Contains(wxGetMousePosition())) return;
    wxMenu menu;
    menu.Append(Id(ID_CLEAR_DETAIL_LIST), "C&lear\tDel");
    menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { details_->DeleteAllItems(); }, Id(ID_CLEAR_DETAIL_LIST));
    // PopupMenu returns only after the menu has closed and its choice was handled, so a menu on
    // the stack lives long enough.
    PopupMenu(&menu, wxPoint(5, 5));
  }

  std::shared_ptr<DialogSlot> slot_;
  std::function<void()> cancel_;
  int collapsedHeight_ = 0;
  wxStaticText* status_ = nullptr;
  wxStaticText* counter_ = nullptr;
  wxStaticBox* fileGroup_ = nullptr;
  wxStaticText* filePercent_ = nullptr;
  wxGauge* fileBar_ = nullptr;
  wxStaticBox* totalGroup_ = nullptr;
  wxStaticText* totalPercent_ = nullptr;
  wxGauge* totalBar_ = nullptr;
  wxButton* cancelButton_ = nullptr;
  BusyProgressWindow* busyA_ = nullptr;
  BusyProgressWindow* busyB_ = nullptr;
  wxListCtrl* details_ = nullptr;
};

// The caller's side of the window: each change goes to the main thread in the order of the
// calls and nobody waits for it; only making and destroying the window wait.
class ProgressDialogDisplay : public ProgressDisplay {
 public:
  ProgressDialogDisplay(std::shared_ptr<DialogSlot> slot, platform::HWND handle)
      : slot_(std::move(slot)), handle_(handle) {}
  ~ProgressDialogDisplay() override {
    // Waits until the main thread has emptied the slot and called Destroy. The slot is emptied
    // first because wx may put off the deletion, and changes still queued must find no window
    // meanwhile. If the window has already gone, the slot is null and nothing happens.
    platform::RunOnMainThread([slot = slot_] {
      if (ProgressDialog* dialog = std::exchange(slot->dialog, nullptr)) dialog->Destroy();
    });
  }

  // Answers from the copy taken at creation, without a trip to the main thread. The value stays
  // the same after the window has gone.
  platform::HWND Handle() const override { return handle_; }
  void SetStatusText(const std::string& text) override {
    // The text is captured by value, here and in the setters below, because the closure runs after
    // this call has returned and the caller's string may no longer exist.
    Post([text](ProgressDialog& dialog) { dialog.SetStatus(text); });
  }
  void SetCaption(const std::string& text) override {
    Post([text](ProgressDialog& dialog) { dialog.SetTitle(wxString::FromUTF8(text)); });
  }
  void SetSmallIcon(platform::UINT iconId) override {
    Post([iconId](ProgressDialog& dialog) { dialog.SetSmallIcon(iconId); });
  }
  void SetCounterText(const std::string& text) override {
    Post([text](ProgressDialog& dialog) { dialog.SetCounter(text); });
  }
  void SetFileBar(int position) override {
    Post([position](ProgressDialog& dialog) { dialog.SetFileBar(position); });
  }
  void SetFilePercentText(const std::string& text) override {
    Post([text](ProgressDialog& dialog) { dialog.SetFilePercent(text); });
  }
  void SetTotalBar(int position) override {
    Post([position](ProgressDialog& dialog) { dialog.SetTotalBar(position); });
  }
  void SetTotalPercentText(const std::string& text) override {
    Post([text](ProgressDialog& dialog) { dialog.SetTotalPercent(text); });
  }
  void EnableFileBar(bool enabled) override {
    Post([enabled](ProgressDialog& dialog) { dialog.EnableFileBar(enabled); });
  }
  void EnableBars(bool enabled) override {
    Post([enabled](ProgressDialog& dialog) { dialog.EnableBars(enabled); });
  }
  void EnableCancel(bool enabled) override {
    Post([enabled](ProgressDialog& dialog) { dialog.EnableCancel(enabled); });
  }
  void ShowBusyIndicator(bool coverFileBar) override {
    Post([coverFileBar](ProgressDialog& dialog) { dialog.ShowBusy(coverFileBar); });
  }
  void HideBusyIndicator(bool uncoverFileBar) override {
    Post([uncoverFileBar](ProgressDialog& dialog) { dialog.HideBusy(uncoverFileBar); });
  }
  void ExpandDetails() override {
    Post([](ProgressDialog& dialog) { dialog.ExpandDetails(); });
  }
  void CollapseDetails() override {
    Post([](ProgressDialog& dialog) { dialog.CollapseDetails(); });
  }
  void AddDetailLine(const ProgressDetailLine& line, bool separate) override {
    Post([line, separate](ProgressDialog& dialog) { dialog.AddDetailLine(line, separate); });
  }
  void Show(bool visible) override {
    Post([visible](ProgressDialog& dialog) { dialog.Show(visible); });
  }
  void BringToForeground() override {
    Post([](ProgressDialog& dialog) { dialog.Raise(); });
  }

 private:
  // Queues a change and returns at once. The closure holds its own share of the slot, so it may
  // still run after this display has been destroyed. Without an application object the change is
  // dropped.
  template <typename Change>
  void Post(Change change) {
    if (wxAppConsole* app = wxTheApp) {
      app->CallAfter([slot = slot_, change = std::move(change)] {
        // The slot is looked at when the change runs, not when it is queued. It is also emptied on
        // the main thread, so no lock is needed.
        if (slot->dialog) change(*slot->dialog);
      });
    }
  }

  std::shared_ptr<DialogSlot> slot_;
  platform::HWND handle_;
};

}  // namespace

std::unique_ptr<ProgressDisplay> MakeProgressDialogDisplay(const ProgressDisplaySetup& setup) {
  // Shared by the dialog, the display and the queued changes; the last of them to go frees it.
  auto slot = std::make_shared<DialogSlot>();
  platform::HWND handle = 0;
  // No pointer to the dialog is kept here: a top-level window is deleted through Destroy, and the
  // slot tells whether it still exists. Capturing by reference works because the call blocks until
  // the lambda is done.
  if (!platform::RunOnMainThread([&] { handle = (new ProgressDialog(setup, slot))->Handle(); }))
    return std::make_unique<HeadlessProgressDisplay>(setup);
  return std::make_unique<ProgressDialogDisplay>(std::move(slot), handle);
}

}  // namespace harrowg9
