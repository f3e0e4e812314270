#pragma once
// "Event Log": how much each task logs, and whether the log is cleared before each backup. A run
// for another user reads both from that user's machine-wide copy.
#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigLogPage : public COptionPage {
 public:
  CConfigLogPage(int writeProfile, int builtInDefaults);

  int m_nLogLevel;  // 0 none, 1 detailed, 2 summary
  int m_bClearLog;

  platform::BOOL OnOK() override;
};

}  // namespace harrowg9
