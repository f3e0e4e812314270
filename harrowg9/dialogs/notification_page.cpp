/*
 * Fills the notification page from the settings store when it is built, and on OK checks the
 * values before writing them back. Both checks come ahead of the first write, so a refused page
 * leaves the store untouched.
 */
#include "harrowg9/dialogs/notification_page.h"

#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

namespace {

constexpr UINT kNoRecipientsId = 49993;

}  // namespace

CNotificationPageS::CNotificationPageS()
    : COptionPage(30400, "Backup::E-mail Notification", TRUE, kNotification) {
  Bind({{&m_strFrom, kFrom},
        {&m_strTo, kTo},
        {&m_strSubject, kSubject},
        {&m_strCc, kCc},
        {&m_strMessage, kMessage},
        {&m_strSmtpServer, kSmtpServer},
        {&m_nSmtpPort, kSmtpPort},
        {&m_nSmtpSecurity, kSmtpSecurity},
        {&m_strSmtpUser, kSmtpUser},
        {&m_strSmtpPassword, kSmtpPassword}});
  LoadBoundValues(FALSE);
  // Taken after loading, so that Cancel and KeepChosenRadio have real values to fall back on.
  SnapshotValues();
}

BOOL CNotificationPageS::OnOK() {
  if (m_strTo.empty()) {
    ShowPageMessage(kNoRecipientsId, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (!CheckRange(m_nSmtpPort, 1, 65535)) return FALSE;
  // Must run before storing, or a group without a choice would be written as -1.
  KeepChosenRadio(m_nSmtpSecurity);
  StoreBoundValues();
  return TRUE;
}

}  // namespace harrowg9
