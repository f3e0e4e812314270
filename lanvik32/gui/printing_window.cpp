/*
 * Keeps a modeless window on screen while a job prints. Open builds it, ShowStatus changes its
 * status line and Close destroys it, and these three touch dialog_ only on the main thread, so the
 * job may run on another one. A job on the main thread has to call Serve as it goes, or a click on
 * Cancel would wait until the job is over.
 */
#include "lanvik32/gui/printing_window.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/thread.h>

#include "lanvik32/image/library_state.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/window_events.h"
#include "platform/kernel/focus_window.h"
#include "platform/ui/message_box.h"

namespace lanvik32 {

using namespace platform;

namespace {

constexpr int kTitleTextId = 3681;
constexpr int kPrinterTextId = 3682;
constexpr int kStatusTextId = 3683;

// Does nothing before Open, after Close, or when the id does not belong to a static text, so a
// late status is harmless.
void SetText(wxDialog* dialog, int designedId, const std::string& text) {
  if (dialog == nullptr) return;
  if (auto* label = dynamic_cast<wxStaticText*>(FindDesignedControl(*dialog, designedId)))
    label->SetLabel(wxString::FromUTF8(text));
}

}  // namespace

void PrintingWindowDialog::Open(const std::string& title, const std::string& printer) {
  RunOnMainThread([&] {
    // A second Open replaces a window that is still there instead of leaving it on screen.
    if (dialog_ != nullptr) dialog_->Destroy();
    // Read before the new dialog exists, since the dialog takes the focus itself further down.
    wxWindow* owner = WindowFromHandle(GetFocus());
    if (owner == nullptr && SettingsBlock() != nullptr) owner = WindowFromHandle(SettingsBlock()->OwnerWindow);
    // With wxCAPTION alone there is no close box, so Cancel is the user's way to react.
    dialog_ = new wxDialog(owner, wxID_ANY, "PRINTING", wxDefaultPosition, wxDefaultSize, wxCAPTION);
    SetDesignedClientSize(*dialog_, 180, 66);
    const struct {
      int id;
      std::string text;
      DialogRect rect;
    } lines[] = {{kTitleTextId, title, {7, 7, 166, 8}},
                 {kPrinterTextId, printer.empty() ? "on Printer" : printer, {7, 17, 166, 8}},
                 {kStatusTextId, "Spooling...", {7, 29, 166, 8}}};
    for (const auto& line : lines) {
      // wxST_NO_AUTORESIZE keeps the placed width when ShowStatus sets a new text; otherwise the
      // label would shrink to its text and no longer be centred.
      auto* text = new wxStaticText(dialog_, WxIdFromDesigned(line.id), wxString::FromUTF8(line.text),
                                    wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
      PlaceControl(*dialog_, *text, line.rect);
    }
    auto* cancel = new wxButton(dialog_, WxIdFromDesigned(IDCANCEL), "Cancel");
    PlaceControl(*dialog_, *cancel, {65, 45, 50, 14});
    // The event is not skipped, so wxDialog does not hide the window: it stays up until Close. The
    // disabled button shows that the request was taken and prevents a second one.
    cancel->Bind(wxEVT_BUTTON, [cancel](wxCommandEvent&) {
      CancelPrinting();
      cancel->Disable();
    });
    dialog_->SetEscapeId(cancel->GetId());
    dialog_->CentreOnParent();
    dialog_->Show();
    cancel->SetFocus();
    if (ViewerSettingsBlock* block = SettingsBlock()) block->PrintAbortDialog = WindowHandleOf(dialog_);
  });
}

void PrintingWindowDialog::ShowStatus(const std::string& text) {
  RunOnMainThread([&] { SetText(dialog_, kStatusTextId, text); });
}

void PrintingWindowDialog::Serve() {
  // A job on another thread leaves the main loop free to take the user's Cancel.
  if (!wxThread::IsMain()) return;
  ServeWindowEvents(true);
}

void PrintingWindowDialog::Close() {
  RunOnMainThread([&] {
    if (dialog_ == nullptr) return;
    // The handle is withdrawn before the window goes. A repeated Close returns above, at the null
    // check.
    if (ViewerSettingsBlock* block = SettingsBlock()) block->PrintAbortDialog = 0;
    dialog_->Destroy();
    dialog_ = nullptr;
  });
}

}  // namespace lanvik32
