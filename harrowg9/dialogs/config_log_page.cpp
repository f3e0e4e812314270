#include "harrowg9/dialogs/config_log_page.h"

#include "harrowg9/dialogs/run_user_settings.h"
#include "common/registry_helpers.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

namespace {

int LoadLogInt(const Setting& setting, int builtInDefaults) {
  return builtInDefaults ? BuiltInInt(setting) : ReadRunUserSetting(setting, kProductKey);
}

}  // namespace

CConfigLogPage::CConfigLogPage(int writeProfile, int builtInDefaults)
    : COptionPage(30358, "Event Log", writeProfile),
      m_nLogLevel(LoadLogInt(kLog, builtInDefaults)),
      m_bClearLog(LoadLogInt(kClearLog, builtInDefaults)) {
  SnapshotValues();
}

BOOL CConfigLogPage::OnOK() {
  KeepChosenRadio(m_nLogLevel, snapshot_.logLevel);
  if (m_bWriteProfile) {
    WriteSetting(kLog, m_nLogLevel);
    WriteSetting(kClearLog, m_bClearLog);
    WriteUserMachineInt(kProductKey, kLog.key, m_nLogLevel);
    WriteUserMachineInt(kProductKey, kClearLog.key, m_bClearLog);
  }
  return TRUE;
}

void CConfigLogPage::OnReset() {
  m_nLogLevel = snapshot_.logLevel;
  m_bClearLog = snapshot_.clearLog;
}

void CConfigLogPage::SnapshotValues() { snapshot_ = {m_nLogLevel, m_bClearLog}; }

}  // namespace harrowg9
