// "Backup::General".
#include "harrowg9/dialogs/config_advanced_page.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"

namespace harrowg9 {

// The holder must be a CConfigAdvancedPage, since the cast is not checked, and it must outlive the
// returned window, whose load callback keeps a reference to it.
std::unique_ptr<PageWindow> MakeAdvancedPageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigAdvancedPage&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Group(-1, "User Interface", {7, 7, 326, 64});
  window->Group(8822, "Advanced Options", {7, 78, 326, 64});
  window->Check(1050, "&Silent backup", {16, 21, 200, 10}, page.m_bSilent);
  window->Check(8836, "Noti&fy if no backup in ", {16, 37, 100, 10}, page.m_bNotify);
  window->Number(8837, {118, 35, 36, 13}, page.m_nNotifyDays);
  window->Label(8839, "days", {158, 38, 40, 8});
  window->Check(8838, "S&how task in Notification Icon menu", {16, 53, 240, 10}, page.m_bTrayMenu);
  // Created but hidden, and still tied to its page member. The two HiddenCheck controls further
  // down are given no member at all.
  window->Check(1048, "Do not create a complete ca&talog entry", {16, 69, 240, 10}, page.m_bNoCatalog)->Hide();
  window->Check(1021, "&Enable Open File Backup (Windows XP and above)", {16, 92, 300, 10}, page.m_bOpenFileBackup);
  // The hidden controls at height 160 share one place, below the last group, which ends at 78 + 64
  // = 142. Showing one of them calls for a position of its own.
  window->Check(1020, "Prompt &when error occurred", {16, 160, 240, 10}, page.m_bSkipLockedFiles)->Hide();
  window->Check(1019, "&Delete original files after backup", {16, 108, 300, 10}, page.m_bMoveFiles);
  window->Check(1049, "No &progress indicator", {16, 160, 240, 10}, page.m_bNoProgress)->Hide();
  window->HiddenCheck(1022, "A&dd archive files only", {16, 160, 240, 10});
  window->HiddenCheck(1047, "&Backup without Wizard", {16, 160, 240, 10});
  window->Check(1023, "Reset files as &archived", {16, 124, 300, 10}, page.m_bResetArchiveBit);
  // A system-state backup neither moves its sources nor backs up open files.
  DesignedPageWindow& view = *window;
  // Refers to the window object itself, not to the local unique_ptr, so the reference stays good
  // after the return. The frame 8822 is hidden with the two checks, while 1023 is not in the list
  // and stays.
  window->AfterLoad([&view, &page] {
    for (const int id : {1019, 1021, 8822}) view.ShowControl(id, !page.m_bSystemStateTask);
  });
  return window;
}

}  // namespace harrowg9
