// "Backup::E-mail Notification".
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"
#include "harrowg9/dialogs/notification_page.h"

namespace harrowg9 {

std::unique_ptr<PageWindow> MakeNotificationPageWindow(wxWindow& parent, COptionPage& holder) {
  auto& page = static_cast<CNotificationPageS&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Label(-1, "From:", {7, 9, 40, 8});
  window->Text(30008, {50, 7, 283, 13}, page.m_strFrom);
  window->Label(-1, "To:", {7, 26, 40, 8});
  window->Text(3253, {50, 24, 283, 13}, page.m_strTo);
  window->Label(-1, "Cc:", {7, 43, 40, 8});
  window->Text(30005, {50, 41, 283, 13}, page.m_strCc);
  window->Label(-1, "For multiple recipients separate with a semicolon.", {50, 57, 283, 8});
  window->Label(-1, "Subject:", {7, 71, 40, 8});
  window->Text(30006, {50, 69, 283, 13}, page.m_strSubject);
  window->Label(-1, "Message:", {7, 88, 40, 8});
  window->Text(30007, {50, 86, 283, 70}, page.m_strMessage, wxTE_MULTILINE);
  window->Label(-1, "In the message, %Task% is for task name and %Status% is the backup status.", {7, 162, 326, 8});
  return window;
}

}  // namespace harrowg9
