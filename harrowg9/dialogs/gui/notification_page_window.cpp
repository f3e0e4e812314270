// "Backup::E-mail Notification".
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"
#include "harrowg9/dialogs/notification_page.h"

namespace harrowg9 {

// Builds the notification page: the parts of the message, then the mail server with its logon and
// security. Every edit and the security choice are bound directly to the holder's members. No
// control reacts to another, so the members change when the page is saved.
std::unique_ptr<PageWindow> MakeNotificationPageWindow(wxWindow& parent, TreeSheetPage& holder) {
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
  window->Text(30007, {50, 86, 283, 30}, page.m_strMessage, wxTE_MULTILINE);
  // The text is shown as it stands and not used as a format, so the percent signs need no
  // doubling.
  window->Label(-1, "In the message, %Task% is for task name and %Status% is the backup status.", {7, 119, 326, 8});
  window->Group(-1, "Mail server", {7, 130, 326, 58});
  window->Label(-1, "Server:", {14, 144, 34, 8});
  window->Text(30020, {50, 142, 180, 13}, page.m_strSmtpServer);
  window->Label(-1, "Port:", {238, 144, 20, 8});
  // Has no arrows and no upper limit here: a typed 70000 reaches the holder as 70000.
  window->Number(30021, {262, 142, 40, 13}, page.m_nSmtpPort);
  window->Label(-1, "User:", {14, 160, 34, 8});
  window->Text(30022, {50, 158, 110, 13}, page.m_strSmtpUser);
  window->Label(-1, "Password:", {166, 160, 38, 8});
  window->Text(30023, {206, 158, 96, 13}, page.m_strSmtpPassword, wxTE_PASSWORD);
  window->Label(-1, "Security:", {14, 175, 34, 8});
  // Saved as 0 for none, 1 for STARTTLS and 2 for TLS. Choosing one leaves the port as it is.
  window->Radios(page.m_nSmtpSecurity, {{30024, "None", {50, 175, 40, 10}},
                                        {30025, "STARTTLS", {94, 175, 56, 10}},
                                        {30026, "TLS", {154, 175, 40, 10}}});
  return window;
}

}  // namespace harrowg9
