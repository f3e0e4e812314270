/*
 * Builds a small modeless wait window and drives it by messages. The constructor places the icon,
 * text and busy control, ties each UM_WAIT_ message to an action on them, and only then shows the
 * window, so it can answer as soon as it is visible. Work elsewhere needs just the handle.
 */
#include "controls/gui/snag_wait_dialog.h"

#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/thread.h>

#include <cassert>

#include "controls/gui/program_icon.h"
#include "controls/control_messages.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/window_binding.h"

namespace harrowg9 {

namespace {

constexpr int IDD_WAIT = 30335;
constexpr int IDC_WAIT_TEXT = 1118;
constexpr int IDC_WAIT_BUSY = 1003;
constexpr int kWidth = 231;
constexpr int kHeight = 49;
constexpr platform::DialogRect kIconRect{7, 7, 21, 20};
constexpr platform::DialogRect kTextRect{34, 7, 190, 18};
constexpr platform::DialogRect kBusyRect{34, 30, 190, 11};

}  // namespace

CSnagWait1::CSnagWait1(const std::string& text, const std::string& caption, platform::HWND owner)
    : wxDialog(platform::WindowFromHandle(owner), platform::WxIdFromDesigned(IDD_WAIT), "Harrowgleam",
               wxDefaultPosition, wxDefaultSize, wxCAPTION) {
  assert(wxIsMainThread() && "windows only on the main thread");
  platform::SetDesignedClientSize(*this, kWidth, kHeight);
  SetIcons(ProgramIcons());
  platform::PlaceControl(*this, *new wxStaticBitmap(this, wxID_ANY, ProgramIconBitmap(32)), kIconRect);
  text_ = new wxStaticText(this, platform::WxIdFromDesigned(IDC_WAIT_TEXT), wxString::FromUTF8(text));
  platform::PlaceControl(*this, *text_, kTextRect);
  busy_ = new BusyProgressWindow(this, IDC_WAIT_BUSY, 10, 0);
  platform::PlaceControl(*this, *busy_, kBusyRect);
  busy_->Control().SetRange(-100, 100);
  // An empty caption keeps the title passed to the base class.
  if (!caption.empty()) SetTitle(wxString::FromUTF8(caption));

  // Wraps an action as a message handler that answers 1. The action is copied into the handler,
  // since it runs long after this constructor has returned.
  const auto onMessage = [this](platform::UINT message, std::function<void(platform::WPARAM)> action) {
    platform::SetWindowMessageHandler(this, message, [action](platform::WPARAM wParam, platform::LPARAM) {
      action(wParam);
      return platform::LRESULT{1};
    });
  };
  onMessage(UM_WAIT_SET_TEXT, [this](platform::WPARAM wParam) {
    // wParam carries a pointer to UTF-8 text that must stay valid during the call; null leaves the
    // old text in place, though the answer is still 1.
    if (const auto* line = reinterpret_cast<const char*>(wParam)) text_->SetLabelText(wxString::FromUTF8(line));
  });
  onMessage(UM_WAIT_SHOW_BUSY, [this](platform::WPARAM) { busy_->Show(); });
  onMessage(UM_WAIT_HIDE_BUSY, [this](platform::WPARAM) { busy_->Hide(); });
  onMessage(UM_WAIT_RESET_BUSY, [this](platform::WPARAM) { busy_->Control().ResetPosition(); });
  onMessage(UM_WAIT_STEP_BUSY, [this](platform::WPARAM) { busy_->Control().Step(); });

  CentreOnScreen();
  Show();
  if (GetParent()) {
    // Show only queues the painting; Update draws the window now, even if the caller goes straight
    // on to work that keeps the event loop waiting.
    Update();
    Raise();
  }
}

platform::HWND CSnagWait1::Handle() { return platform::WindowHandleOf(this); }

std::string CSnagWait1::Text() const { return text_->GetLabelText().utf8_string(); }

}  // namespace harrowg9
