#pragma once
// A hook that sees every modal dialog of the process as it opens, on the main thread, before the
// dialog's own loop runs (message boxes and task dialogs of the prompter included). Tests use it
// to answer dialogs by pressing a designed id.
#include <functional>
#include <memory>

#include <wx/dialog.h>

namespace platform {

class ModalDialogWatch {
 public:
  using Watcher = std::function<void(wxDialog& dialog)>;
  // onClose, when given, sees each dialog as its modal run ends.
  explicit ModalDialogWatch(Watcher onOpen, Watcher onClose = {});
  ~ModalDialogWatch();
  ModalDialogWatch(const ModalDialogWatch&) = delete;
  ModalDialogWatch& operator=(const ModalDialogWatch&) = delete;

 private:
  class Hook;
  std::unique_ptr<Hook> hook_;
};

}  // namespace platform
