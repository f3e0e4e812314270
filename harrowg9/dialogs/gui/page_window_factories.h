/*
 * Declares the functions that build the option pages' windows. They share one signature, so that a
 * single table can hold them beside their template ids. A factory gets the parent window and the
 * page that holds the values, and hands the finished window to the caller, who owns it through the
 * unique_ptr.
 */
#pragma once
// The factories of the option pages' windows, each for the holder of its own template.
#include <memory>

#include <wx/window.h>

#include "controls/gui/page_windows.h"

namespace harrowg9 {

// The signature names only the base class TreeSheetPage. MakeOnlinePageWindow, for one, casts it
// down to CConfigOnlinePage with a static_cast, so a page given to the wrong factory still
// compiles.
std::unique_ptr<PageWindow> MakeAdvancedPageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeCompressPageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeCompressFilterPageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeDateFilterPageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeFolderPageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeOverwritePageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeRemovableMediaPageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeLogPageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeNotificationPageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeCdPageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeFtpLoginPageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeFirewallPageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeTransferPageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeConnectionPageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeOnlinePageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeRestorePageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeExtractPageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakeSetupPageWindow(wxWindow& parent, TreeSheetPage& page);
std::unique_ptr<PageWindow> MakePreviewPageWindow(wxWindow& parent, TreeSheetPage& page);

}  // namespace harrowg9
