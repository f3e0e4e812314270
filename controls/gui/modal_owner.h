#pragma once
// The window a modal sheet or dialog belongs to (Find: the given window's top-level window, or
// the application's main window when none is given). It is disabled for as long as this object
// lives and enabled again when it goes, however the modal run ended. Main thread.
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/base/win_types.h"

namespace harrowg9 {

class ModalOwner {
 public:
  // owner may be null.
  explicit ModalOwner(wxWindow* owner);
  ~ModalOwner();
  ModalOwner(const ModalOwner&) = delete;
  ModalOwner& operator=(const ModalOwner&) = delete;

  // Null when there is no owner.
  wxWindow* Window() const { return window_.get(); }

  // The owner of a window that belongs to the given one; null when there is none.
  static wxWindow* Find(platform::HWND owner);

 private:
  wxWeakRef<wxWindow> window_;
  bool disabled_ = false;
};

}  // namespace harrowg9
