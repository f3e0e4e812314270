#pragma once
// "Backup::CD/DVD": what a burn does with a disc that is not blank, verification, finalizing,
// ejecting, speed, MD5 digests, and two settings for all tasks: the 4 GB file limit and the
// choice of the system's disc-writer server.
#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigCD : public COptionPage {
 public:
  CConfigCD(int writeProfile, int builtInDefaults);

  int m_bMultiSession = 0;  // m_nBurnMethod is 2
  int m_bFinalize;
  int m_bEject;
  int m_nBurnMethod;  // 0 do nothing, 1 erase automatically, 2 include previous sessions
  int m_bAutoBurn;
  int m_b4GBLimit;
  int m_bEraseDisc = 0;  // m_nBurnMethod is 1
  int m_bUseWindowsEngine;
  int m_bUdf;
  int m_bMemoryZip;
  int m_nVerify;  // 0 none, 1 media, 2 full
  int m_nSpeed;   // index into High, Medium, Slow; -1 while nothing is chosen
  int m_bDiscMd5;

  // The two settings for all tasks are shown only in the program's options sheet.
  bool ShowsGlobalSettings() const { return m_bWriteProfile != 0; }
  // The disc-writer server can be chosen only where the system offers it.
  static bool CanChooseWindowsEngine();

  platform::BOOL OnOK() override;
  void OnReset() override;

 private:
  void DeriveMethodFlags();
};

}  // namespace harrowg9
