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
        {&m_strMessage, kMessage}});
  LoadBoundValues(FALSE);
  SnapshotValues();
}

BOOL CNotificationPageS::OnOK() {
  if (m_strTo.empty()) {
    ShowPageMessage(kNoRecipientsId, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  StoreBoundValues();
  return TRUE;
}

}  // namespace harrowg9
