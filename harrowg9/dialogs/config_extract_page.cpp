/*
 * Loads, snapshots and stores the restore options. The two long-name choices exclude each other:
 * turning one on through its setter clears the other, and the constructor settles a store that
 * holds both in favour of m_bMangleLfn.
 */
#include "harrowg9/dialogs/config_extract_page.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigExtractPage::CConfigExtractPage(int writeProfile, int builtInDefaults)
    : COptionPage(26, "Extract", writeProfile) {
  // The snapshot leaves out the long-name, ANSI and damaged-file choices: Cancel keeps them.
  Bind({{&m_bMangleLfn, kMangleLfn, BindingUse::StoredOnly},
        {&m_bIgnoreLfn, kIgnoreLfn, BindingUse::StoredOnly},
        {&m_nOverwrite, kExtractOverwrite},
        {&m_bRestorePaths, kRestorePath},
        {&m_bIgnoreError, kExtractIgnoreError},
        {&m_bIgnoreVolume, kIgnoreVolume},
        {&m_strRenameMask, kRenameMask},
        {&m_bAnsiNames, kANSI, BindingUse::StoredOnly},
        {&m_bKeepDamaged, kPartial, BindingUse::StoredOnly},
        OptionBinding::SnapshotOnly(&m_bHardDiskVolumes)});
  LoadBoundValues(builtInDefaults);
  if (m_bMangleLfn) m_bIgnoreLfn = 0;
  SnapshotValues();
}

void CConfigExtractPage::SetMangleLfn(int on) {
  // Any nonzero value is kept as 1. Turning a choice off leaves the other as it is, so both may be
  // off.
  m_bMangleLfn = on ? 1 : 0;
  if (on) m_bIgnoreLfn = 0;
}

void CConfigExtractPage::SetIgnoreLfn(int on) {
  m_bIgnoreLfn = on ? 1 : 0;
  if (on) m_bMangleLfn = 0;
}

BOOL CConfigExtractPage::OnOK() {
  KeepChosenRadio(m_nOverwrite);
  if (m_bWriteProfile) StoreBoundValues();
  return TRUE;
}

}  // namespace harrowg9
