#pragma once
// "Backup::Prepare Target Folder on Hard Disk": what a full backup does with an existing target
// folder.
#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigOverwritePage : public COptionPage {
 public:
  CConfigOverwritePage(int writeProfile, int builtInDefaults);

  // 0 ask before deleting it, 1 delete it, 2 leave it; 3 (ask for each file) may stand in the
  // store but is not offered, and runs take it as 0.
  int m_nTargetFolder;

  // The choice a run acts on.
  int TargetFolderAction() const { return m_nTargetFolder == 3 ? 0 : m_nTargetFolder; }

  platform::BOOL OnOK() override;
};

}  // namespace harrowg9
