#pragma once
// The factories of the option pages' windows, each for the holder of its own template.
#include <memory>

#include <wx/window.h>

#include "harrowg9/controls/gui/page_windows.h"

namespace harrowg9 {

std::unique_ptr<PageWindow> MakeAdvancedPageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeCompressPageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeCompressFilterPageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeDateFilterPageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeFolderPageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeOverwritePageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeRemovableMediaPageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeLogPageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeNotificationPageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeCdPageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeFtpLoginPageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeFirewallPageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeTransferPageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeConnectionPageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeOnlinePageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeRestorePageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeExtractPageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakeSetupPageWindow(wxWindow& parent, COptionPage& page);
std::unique_ptr<PageWindow> MakePreviewPageWindow(wxWindow& parent, COptionPage& page);

}  // namespace harrowg9
