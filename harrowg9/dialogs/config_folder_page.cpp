#include "harrowg9/dialogs/config_folder_page.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigFolderPage::CConfigFolderPage(int writeProfile, int builtInDefaults)
    : COptionPage(30356, "Backup::Folder Structures", writeProfile),
      m_nFolderNames(LoadInt(kFolderName, builtInDefaults)),
      m_bIncludeEmptyFolders(LoadInt(kIncludeEmptyFolder, builtInDefaults)) {
  SnapshotValues();
}

void CConfigFolderPage::OnFolderNamesChosen() {
  if (m_nFolderNames == 0) m_bIncludeEmptyFolders = 0;
}

void CConfigFolderPage::OnInitDialog() {
  OnFolderNamesChosen();
  SnapshotValues();
}

BOOL CConfigFolderPage::OnOK() {
  KeepChosenRadio(m_nFolderNames, snapshot_.folderNames);
  if (m_bWriteProfile) {
    WriteSetting(kFolderName, m_nFolderNames);
    WriteSetting(kIncludeEmptyFolder, m_bIncludeEmptyFolders);
  }
  return TRUE;
}

void CConfigFolderPage::OnReset() {
  m_bIncludeEmptyFolders = snapshot_.includeEmptyFolders;
  m_nFolderNames = snapshot_.folderNames;
}

void CConfigFolderPage::SnapshotValues() {
  snapshot_ = {m_bIncludeEmptyFolders, m_nFolderNames};
}

}  // namespace harrowg9
