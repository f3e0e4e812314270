#include "harrowg9/dialogs/notification_page.h"

#include "harrowg9/dialogs/run_user_settings.h"
#include "common/registry_helpers.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

namespace {

constexpr UINT kNoRecipientsId = 49993;

void StoreNotificationText(const Setting& setting, const std::string& text) {
  WriteSettingText(setting, text);
  WriteUserMachineString(kNotification, setting.key, text);
}

}  // namespace

CNotificationPageS::CNotificationPageS()
    : COptionPage(30400, "Backup::E-mail Notification", TRUE),
      m_strCc(ReadRunUserSettingText(kCc, kNotification)),
      m_strMessage(ReadRunUserSettingText(kMessage, kNotification)),
      m_strSubject(ReadRunUserSettingText(kSubject, kNotification)),
      m_strTo(ReadRunUserSettingText(kTo, kNotification)),
      m_strFrom(ReadRunUserSettingText(kFrom, kNotification)) {
  SnapshotValues();
}

BOOL CNotificationPageS::OnOK() {
  if (m_strTo.empty()) {
    ShowPageMessage(kNoRecipientsId, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  StoreNotificationText(kFrom, m_strFrom);
  StoreNotificationText(kTo, m_strTo);
  StoreNotificationText(kSubject, m_strSubject);
  StoreNotificationText(kCc, m_strCc);
  StoreNotificationText(kMessage, m_strMessage);
  return TRUE;
}

void CNotificationPageS::OnReset() {
  m_strCc = snapshot_.cc;
  m_strMessage = snapshot_.message;
  m_strSubject = snapshot_.subject;
  m_strTo = snapshot_.to;
  m_strFrom = snapshot_.from;
}

void CNotificationPageS::SnapshotValues() {
  snapshot_ = {m_strCc, m_strMessage, m_strSubject, m_strTo, m_strFrom};
}

}  // namespace harrowg9
