// "Remote Backup::Brindlecot Backup Server Login".
#include "harrowg9/dialogs/config_online_page.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"

namespace harrowg9 {

// The cast to CConfigOnlinePage is not checked at run time, so the holder must be of that type.
std::unique_ptr<PageWindow> MakeOnlinePageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigOnlinePage&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Label(9018, "&Login ID:", {7, 11, 50, 8});
  window->Text(8841, {60, 9, 180, 13}, page.m_strLogon);
  window->Label(9019, "&Password:", {7, 29, 50, 8});
  // wxTE_PASSWORD masks only what the screen shows; the field's value is still the typed text.
  window->Text(1278, {60, 27, 180, 13}, page.m_strPassword, wxTE_PASSWORD);
  window->Check(8819, "&Save", {60, 45, 80, 10}, page.m_bSavePassword);
  return window;
}

}  // namespace harrowg9
