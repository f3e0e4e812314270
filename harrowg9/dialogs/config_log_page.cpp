/*
 * Ties the log level and the clear-log flag to their settings, loads them and snapshots the
 * result; OK writes them back only from a page built with the write flag.
 */
#include "harrowg9/dialogs/config_log_page.h"

#include "common/registry_helpers.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigLogPage::CConfigLogPage(int writeProfile, int builtInDefaults)
    : COptionPage(30358, "Event Log", writeProfile, kProductKey) {
  Bind({{&m_nLogLevel, kLog}, {&m_bClearLog, kClearLog}});
  LoadBoundValues(builtInDefaults);
  SnapshotValues();
}

BOOL CConfigLogPage::OnOK() {
  KeepChosenRadio(m_nLogLevel);
  if (m_bWriteProfile) StoreBoundValues();
  return TRUE;
}

}  // namespace harrowg9
