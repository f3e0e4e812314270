#include "harrowg9/dialogs/config_extract_page.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigExtractPage::CConfigExtractPage(int writeProfile, int builtInDefaults)
    : COptionPage(26, "Extract", writeProfile),
      m_bMangleLfn(LoadInt(kMangleLfn, builtInDefaults)),
      m_nOverwrite(LoadInt(kExtractOverwrite, builtInDefaults)),
      m_bRestorePaths(LoadInt(kRestorePath, builtInDefaults)),
      m_bIgnoreError(LoadInt(kExtractIgnoreError, builtInDefaults)),
      m_strRenameMask(LoadText(kRenameMask, builtInDefaults)),
      m_bKeepDamaged(LoadInt(kPartial, builtInDefaults)),
      m_bAnsiNames(LoadInt(kANSI, builtInDefaults)),
      m_bIgnoreVolume(LoadInt(kIgnoreVolume, builtInDefaults)) {
  m_bIgnoreLfn = m_bMangleLfn ? 0 : LoadInt(kIgnoreLfn, builtInDefaults);
  SnapshotValues();
}

void CConfigExtractPage::SetMangleLfn(int on) {
  m_bMangleLfn = on ? 1 : 0;
  if (on) m_bIgnoreLfn = 0;
}

void CConfigExtractPage::SetIgnoreLfn(int on) {
  m_bIgnoreLfn = on ? 1 : 0;
  if (on) m_bMangleLfn = 0;
}

BOOL CConfigExtractPage::OnOK() {
  KeepChosenRadio(m_nOverwrite, snapshot_.overwrite);
  if (m_bWriteProfile) {
    WriteSetting(kMangleLfn, m_bMangleLfn);
    WriteSetting(kIgnoreLfn, m_bIgnoreLfn);
    WriteSetting(kExtractOverwrite, m_nOverwrite);
    WriteSetting(kRestorePath, m_bRestorePaths);
    WriteSetting(kExtractIgnoreError, m_bIgnoreError);
    WriteSetting(kIgnoreVolume, m_bIgnoreVolume);
    WriteSettingText(kRenameMask, m_strRenameMask);
    WriteSetting(kANSI, m_bAnsiNames);
    WriteSetting(kPartial, m_bKeepDamaged);
  }
  return TRUE;
}

void CConfigExtractPage::OnReset() {
  m_strRenameMask = snapshot_.renameMask;
  m_nOverwrite = snapshot_.overwrite;
  m_bRestorePaths = snapshot_.restorePaths;
  m_bIgnoreError = snapshot_.ignoreError;
  m_bIgnoreVolume = snapshot_.ignoreVolume;
  m_bHardDiskVolumes = snapshot_.hardDiskVolumes;
}

void CConfigExtractPage::SnapshotValues() {
  snapshot_ = {m_strRenameMask, m_nOverwrite,    m_bRestorePaths,
               m_bIgnoreError,  m_bIgnoreVolume, m_bHardDiskVolumes};
}

}  // namespace harrowg9
