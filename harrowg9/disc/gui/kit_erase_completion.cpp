/*
 * Carries the end of an erase from whichever thread calls Done to the dialog's window as a posted
 * message, which the handler set by Watch turns into a call of ended. Watch has to run before
 * Context, because Context hands out the handle that Watch stored.
 */
#include "harrowg9/disc/gui/kit_erase_completion.h"

#include <cstdint>

#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kEraseEnded = platform::WM_APP + 0x153;

}  // namespace

void KitEraseCompletion::Watch(wxWindow* dialog, std::function<void(bool failed)> ended) {
  platform::SetWindowMessageHandler(dialog, kEraseEnded,
                                    [ended = std::move(ended)](platform::WPARAM failed, platform::LPARAM) {
                                      ended(failed != 0);
                                      return platform::LRESULT{1};
                                    });
  dialog_ = platform::WindowHandleOf(dialog);
}

// The handle itself travels as the pointer's value, so nothing is allocated and Done does not
// dereference it.
void* KitEraseCompletion::Context() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(dialog_)); }

void KitEraseCompletion::Done(void* context, platform::BYTE failed) {
  platform::PostMessage(static_cast<platform::HWND>(reinterpret_cast<std::uintptr_t>(context)), kEraseEnded, failed, 0);
}

}  // namespace harrowg9
