/*
 * Shows the progress of work that itself occupies the main thread. Each public call is carried to
 * that thread and waits there, so the lambdas may capture by reference. Title, cancel text and
 * lines are kept as strings apart from the controls: they can be set before Start, and Open fills
 * a new dialog from them. Close drops the dialog but keeps the strings, so the object can be
 * started again. A press of Cancel only sets a flag, which the worker must poll through
 * HasUserCancelled.
 */
#include "controls/gui/progress_dialog_window.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <atomic>

#include "controls/gui/modal_owner.h"
#include "controls/gui/sheet_dialog_parts.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_events.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

// The bar's steps; totals run up to 32 bits.
constexpr int kBarRange = 1000;
// The window's width and margin, in dialog units.
constexpr int kWidth = 260;
constexpr int kMargin = 7;

class ProgressDialogWindow : public ProgressWindow {
 public:
  ~ProgressDialogWindow() override {
    platform::RunOnMainThread([this] { Close(); });
  }

  void SetTitle(const std::string& text) override {
    platform::RunOnMainThread([&] {
      title_ = text;
      if (dialog_) dialog_->SetTitle(wxString::FromUTF8(text));
    });
  }

  void SetCancelMessage(const std::string& text) override {
    platform::RunOnMainThread([&] { cancelMessage_ = text; });
  }

  void SetLine(int line, const std::string& text, bool compactPath) override {
    platform::RunOnMainThread([&] {
      Line& kept = lines_[static_cast<std::size_t>(line - 1)];
      kept.text = text;
      kept.compact = compactPath;
      // After a cancel the text is still kept but not shown, so it does not overwrite the cancel
      // message.
      if (dialog_ && !cancelled_) ShowLine(static_cast<std::size_t>(line - 1));
      platform::ServeWindowEvents(true);
    });
  }

  bool Start(platform::HWND parent, bool showProgressBar) override {
    bool started = false;
    platform::RunOnMainThread([&] { started = Open(parent, showProgressBar); });
    return started;
  }

  void SetProgress(platform::DWORD completed, platform::DWORD total) override {
    platform::RunOnMainThread([&] {
      if (!gauge_) return;
      // 50 of 200 gives 50 * 1000 / 200 = 250 steps. The widening comes before the multiplication
      // because a 32-bit product would overflow above about 4.29 million; a completed count past
      // the total is held at the full bar, and a total of 0 shows an empty one.
      const auto done = total == 0 ? 0 : static_cast<unsigned long long>(std::min(completed, total)) * kBarRange / total;
      gauge_->SetValue(static_cast<int>(done));
      platform::ServeWindowEvents(true);
    });
  }

  bool HasUserCancelled() override {
    // Pending events are served before the flag is read, so a press still waiting in the queue
    // counts in this answer.
    platform::RunOnMainThread([] { platform::ServeWindowEvents(true); });
    return cancelled_;
  }

  void Stop() override {
    platform::RunOnMainThread([this] { Close(); });
  }

 private:
  struct Line {
    std::string text;
    bool compact = false;
    wxStaticText* control = nullptr;
  };

  bool Open(platform::HWND parent, bool showProgressBar) {
    // A second Start replaces the window of the first, and clears its cancel.
    Close();
    cancelled_ = false;
    dialog_ = new wxDialog(ModalOwner::Find(parent), wxID_ANY, wxString::FromUTF8(title_), wxDefaultPosition,
                           wxDefaultSize, wxCAPTION);
    const int margin = dialog_->ConvertDialogToPixels(wxSize(kMargin, 0)).x;
    const int width = dialog_->ConvertDialogToPixels(wxSize(kWidth, 0)).x;
    auto* layout = new wxBoxSizer(wxVERTICAL);
    for (std::size_t index = 0; index < lines_.size(); ++index) {
      // A path shortened in its middle keeps its drive and its file name in sight.
      const long ellipsis = lines_[index].compact ? wxST_ELLIPSIZE_MIDDLE : wxST_ELLIPSIZE_END;
      lines_[index].control = new wxStaticText(dialog_, wxID_ANY, "", wxDefaultPosition, wxSize(width, -1),
                                               wxST_NO_AUTORESIZE | ellipsis);
      layout->Add(lines_[index].control, 0, wxLEFT | wxRIGHT | wxTOP, margin);
      ShowLine(index);
    }
    gauge_ = new wxGauge(dialog_, wxID_ANY, kBarRange, wxDefaultPosition, wxSize(width, -1));
    // The gauge is made even when hidden, so SetProgress needs no case of its own for it.
    gauge_->Show(showProgressBar);
    layout->Add(gauge_, 0, wxALL, margin);
    cancel_ = new wxButton(dialog_, platform::WxIdFromDesigned(platform::IDCANCEL), "Cancel");
    layout->Add(cancel_, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, margin);
    dialog_->SetSizerAndFit(layout);
    dialog_->SetEscapeId(cancel_->GetId());
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });
    CloseBoxPressesCancel(*dialog_, [this] { OnCancel(); });
    dialog_->CentreOnParent();
    // Disables the program's other top-level windows for as long as the object lives; the dialog
    // is passed so that it stays usable.
    owner_ = std::make_unique<wxWindowDisabler>(dialog_);
    dialog_->Show();
    platform::ServeWindowEvents(true);
    return true;
  }

  void ShowLine(std::size_t index) {
    if (lines_[index].control) lines_[index].control->SetLabelText(wxString::FromUTF8(lines_[index].text));
  }

  void OnCancel() {
    // The button and the window's close both lead here, so a repeated cancel must change nothing.
    if (cancelled_) return;
    cancelled_ = true;
    cancel_->Disable();
    // The cancel text stands in for the lines from now on.
    lines_[0].control->SetLabelText(wxString::FromUTF8(cancelMessage_));
    lines_[1].control->SetLabelText("");
    lines_[2].control->SetLabelText("");
  }

  void Close() {
    if (!dialog_) return;
    // The other windows are enabled again before the dialog goes, so that one of them can take the
    // focus.
    owner_.reset();
    dialog_->Destroy();
    // Destroy may delete the dialog later, so the pointers are cleared at once; calls that follow
    // see null and only keep their text.
    dialog_ = nullptr;
    gauge_ = nullptr;
    cancel_ = nullptr;
    for (Line& line : lines_) line.control = nullptr;
  }

  std::string title_;
  std::string cancelMessage_;
  std::array<Line, 3> lines_;
  wxDialog* dialog_ = nullptr;
  wxGauge* gauge_ = nullptr;
  wxButton* cancel_ = nullptr;
  std::unique_ptr<wxWindowDisabler> owner_;
  // Atomic because HasUserCancelled reads it on the caller's thread while OnCancel sets it on the
  // main thread.
  std::atomic<bool> cancelled_{false};
};

}  // namespace

std::unique_ptr<ProgressWindow> MakeProgressDialogWindow() { return std::make_unique<ProgressDialogWindow>(); }

}  // namespace harrowg9
