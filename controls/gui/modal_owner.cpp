/*
 * Finds the top-level window for a modal run and keeps it disabled meanwhile.
 */
#include "controls/gui/modal_owner.h"

#include <wx/app.h>

#include "platform/gui/window_binding.h"

namespace harrowg9 {

wxWindow* ModalOwner::Find(platform::HWND owner) {
  wxWindow* window = owner ? platform::WindowFromHandle(owner) : nullptr;
  if (!window && wxTheApp) window = wxTheApp->GetTopWindow();
  return window ? wxGetTopLevelParent(window) : nullptr;
}

// disabled_ records that this object did the disabling, so a nested owner leaves enabling to the
// outer one.
ModalOwner::ModalOwner(wxWindow* owner) : window_(owner) {
  if (window_ && window_->IsEnabled()) disabled_ = window_->Disable();
}

ModalOwner::~ModalOwner() {
  if (disabled_ && window_) window_->Enable();
}

}  // namespace harrowg9
