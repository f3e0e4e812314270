/*
 * Loads, snapshots and stores the disc-burning options. The burn method leads: the erase and
 * multi-session flags are derived from it after loading, on OK and on reset, so that they agree
 * with it. The engine choice takes a way of its own, from a process-wide flag and back to it, and
 * is bound for the snapshot only.
 */
#include "harrowg9/dialogs/config_cd.h"

#include "common/registry_helpers.h"
#include "harrowg9/core/process_state.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigCD::CConfigCD(int writeProfile, int builtInDefaults)
    : COptionPage(30342, "Backup::CD/DVD", writeProfile),
      m_bUseWindowsEngine(builtInDefaults ? 0 : UseDiscWriterServer.load()) {
  Bind({{&m_nBurnMethod, kMethod},
        {&m_nSpeed, kSpeed},
        {&m_bUdf, kUDF},
        {&m_nVerify, kVerify},
        {&m_bMemoryZip, kMemoryZip},
        {&m_bFinalize, kFinalize},
        {&m_bEject, kEject},
        {&m_bAutoBurn, kAuto},
        {&m_bDiscMd5, kMD5},
        // A setting for all tasks that Cancel does not take back.
        {&m_b4GBLimit, k4GB, BindingUse::StoredOnly},
        OptionBinding::SnapshotOnly(&m_bUseWindowsEngine)});
  LoadBoundValues(builtInDefaults);
  // A setting for all tasks: read from the store also for a page with built-in values.
  if (builtInDefaults) m_b4GBLimit = ReadSetting(k4GB);
  DeriveMethodFlags();
  SnapshotValues();
}

bool CConfigCD::CanChooseWindowsEngine() { return WindowsMajorVersion >= 6 && Imapi2Present; }

void CConfigCD::DeriveMethodFlags() {
  m_bEraseDisc = m_nBurnMethod == 1;
  m_bMultiSession = m_nBurnMethod == 2;
}

BOOL CConfigCD::OnOK() {
  KeepChosenRadio(m_nBurnMethod);
  KeepChosenRadio(m_nVerify);
  // A speed of -1, nothing chosen, becomes index 1, Medium.
  if (m_nSpeed < 0) m_nSpeed = 1;
  DeriveMethodFlags();
  if (!m_bWriteProfile) return TRUE;
  StoreBoundValues();
  if (CanChooseWindowsEngine()) {
    // The setting holds the reverse of the member: with m_bUseWindowsEngine at 1, 0 is written to
    // both places while the process-wide flag becomes 1.
    const int ownRecorder = m_bUseWindowsEngine ? 0 : 1;
    WriteSetting(kMAPI, ownRecorder);
    WriteUserMachineInt(kProductKey, kMAPI.key, ownRecorder);
    UseDiscWriterServer = m_bUseWindowsEngine ? 1 : 0;
  }
  return TRUE;
}

void CConfigCD::OnReset() {
  COptionPage::OnReset();
  DeriveMethodFlags();
}

}  // namespace harrowg9
