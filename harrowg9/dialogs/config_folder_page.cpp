/*
 * Loads and stores which folder names an archive keeps. Choosing none also clears the empty-folder
 * option, on a click and when the page opens.
 */
#include "harrowg9/dialogs/config_folder_page.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigFolderPage::CConfigFolderPage(int writeProfile, int builtInDefaults)
    : COptionPage(30356, "Backup::Folder Structures", writeProfile) {
  Bind({{&m_nFolderNames, kFolderName}, {&m_bIncludeEmptyFolders, kIncludeEmptyFolder}});
  LoadBoundValues(builtInDefaults);
  SnapshotValues();
}

void CConfigFolderPage::OnFolderNamesChosen() {
  if (m_nFolderNames == 0) m_bIncludeEmptyFolders = 0;
}

void CConfigFolderPage::OnInitDialog() {
  OnFolderNamesChosen();
  // Comes after the clearing, so that the snapshot holds the corrected pair.
  SnapshotValues();
}

BOOL CConfigFolderPage::OnOK() {
  KeepChosenRadio(m_nFolderNames);
  if (m_bWriteProfile) StoreBoundValues();
  return TRUE;
}

}  // namespace harrowg9
