#pragma once
// The burn dialog "Burn CD/DVD" (dialog 102) of op 1: the writers, the disc, the files and the
// live progress of one burn, driven by the user. The burn itself (CBurnCDDlg) stays on the
// caller's thread and burns on its worker; the window lives on the main thread and tells the
// burn what the user does by posted commands.
#include <functional>

#include <wx/dialog.h>

struct BurnRequest;

namespace falkwren {

// IDOK after a successful burn, else IDCANCEL.
int RunBurnWindow(BurnRequest& request);

// For tests: sees each burn window on the main thread just before it goes, as the user last saw
// it. An empty function removes the hook.
void SetBurnWindowClosingHook(std::function<void(wxDialog&)> hook);

}  // namespace falkwren
