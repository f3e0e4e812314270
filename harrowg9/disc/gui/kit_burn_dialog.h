#pragma once
// "Burn CD/DVD" (dialog 102) of a kit burn someone watches: the writer, its disc and the space,
// the status line, and the kit's progress while it works. The burn runs on the caller's thread;
// the window lives on the main thread and every call reaches it there.
#include <functional>
#include <memory>

#include <wx/dialog.h>

#include "harrowg9/disc/kit_burn_window.h"

namespace harrowg9 {

std::unique_ptr<KitBurnWindow> OpenKitBurnDialog(platform::HWND owner);

// Called with the window just before it closes (tests read it there).
void SetKitBurnWindowClosingHook(std::function<void(wxDialog&)> hook);

}  // namespace harrowg9
