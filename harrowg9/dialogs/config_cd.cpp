#include "harrowg9/dialogs/config_cd.h"

#include "common/registry_helpers.h"
#include "harrowg9/core/process_state.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigCD::CConfigCD(int writeProfile, int builtInDefaults)
    : COptionPage(30342, "Backup::CD/DVD", writeProfile),
      m_bFinalize(LoadInt(kFinalize, builtInDefaults)),
      m_bEject(LoadInt(kEject, builtInDefaults)),
      m_nBurnMethod(LoadInt(kMethod, builtInDefaults)),
      m_bAutoBurn(LoadInt(kAuto, builtInDefaults)),
      m_b4GBLimit(ReadSetting(k4GB)),
      m_bUseWindowsEngine(builtInDefaults ? 0 : UseDiscWriterServer.load()),
      m_bUdf(LoadInt(kUDF, builtInDefaults)),
      m_bMemoryZip(LoadInt(kMemoryZip, builtInDefaults)),
      m_nVerify(LoadInt(kVerify, builtInDefaults)),
      m_nSpeed(LoadInt(kSpeed, builtInDefaults)),
      m_bDiscMd5(LoadInt(kMD5, builtInDefaults)) {
  DeriveMethodFlags();
  SnapshotValues();
}

bool CConfigCD::CanChooseWindowsEngine() { return OsClass >= 6 && Imapi2Present; }

void CConfigCD::DeriveMethodFlags() {
  m_bEraseDisc = m_nBurnMethod == 1;
  m_bMultiSession = m_nBurnMethod == 2;
}

BOOL CConfigCD::OnOK() {
  KeepChosenRadio(m_nBurnMethod, snapshot_.burnMethod);
  KeepChosenRadio(m_nVerify, snapshot_.verify);
  if (m_nSpeed < 0) m_nSpeed = 1;
  DeriveMethodFlags();
  if (!m_bWriteProfile) return TRUE;
  WriteSetting(kMethod, m_nBurnMethod);
  WriteSetting(kSpeed, m_nSpeed);
  WriteSetting(kUDF, m_bUdf);
  WriteSetting(kVerify, m_nVerify);
  WriteSetting(kMemoryZip, m_bMemoryZip);
  WriteSetting(kFinalize, m_bFinalize);
  WriteSetting(kEject, m_bEject);
  WriteSetting(kAuto, m_bAutoBurn);
  WriteSetting(kMD5, m_bDiscMd5);
  WriteSetting(k4GB, m_b4GBLimit);
  if (CanChooseWindowsEngine()) {
    const int ownRecorder = m_bUseWindowsEngine ? 0 : 1;
    WriteSetting(kMAPI, ownRecorder);
    WriteUserMachineInt(kProductKey, kMAPI.key, ownRecorder);
    UseDiscWriterServer = m_bUseWindowsEngine ? 1 : 0;
  }
  return TRUE;
}

void CConfigCD::OnReset() {
  m_nBurnMethod = snapshot_.burnMethod;
  m_bFinalize = snapshot_.finalize;
  m_bEject = snapshot_.eject;
  m_bAutoBurn = snapshot_.autoBurn;
  m_bUseWindowsEngine = snapshot_.useWindowsEngine;
  m_bUdf = snapshot_.udf;
  m_nVerify = snapshot_.verify;
  m_nSpeed = snapshot_.speed;
  m_bMemoryZip = snapshot_.memoryZip;
  m_bDiscMd5 = snapshot_.discMd5;
  DeriveMethodFlags();
}

void CConfigCD::SnapshotValues() {
  snapshot_ = {m_nBurnMethod, m_bFinalize, m_bEject,  m_bAutoBurn,  m_bUseWindowsEngine,
               m_bUdf,        m_nVerify,   m_nSpeed,  m_bMemoryZip, m_bDiscMd5};
}

}  // namespace harrowg9
