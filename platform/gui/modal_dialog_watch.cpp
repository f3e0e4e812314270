/*
 * Wraps a wx modal hook that passes each dialog to the caller's watchers, as its modal run starts
 * and again as it ends.
 */
#include "platform/gui/modal_dialog_watch.h"

#include <wx/modalhook.h>

namespace platform {

class ModalDialogWatch::Hook : public wxModalDialogHook {
 public:
  Hook(Watcher onOpen, Watcher onClose) : onOpen_(std::move(onOpen)), onClose_(std::move(onClose)) {}

 protected:
  int Enter(wxDialog* dialog) override {
    // Either watcher may be empty, and calling an empty std::function would throw.
    if (dialog && onOpen_) onOpen_(*dialog);
    return wxID_NONE;  // the dialog goes on and shows
  }
  void Exit(wxDialog* dialog) override {
    if (dialog && onClose_) onClose_(*dialog);
  }

 private:
  Watcher onOpen_;
  Watcher onClose_;
};

ModalDialogWatch::ModalDialogWatch(Watcher onOpen, Watcher onClose)
    : hook_(std::make_unique<Hook>(std::move(onOpen), std::move(onClose))) {
  // wx calls a hook only once it is registered, so both watchers are in place before the first
  // dialog reaches them.
  hook_->Register();
}

ModalDialogWatch::~ModalDialogWatch() = default;  // the hook unregisters as it goes

}  // namespace platform
