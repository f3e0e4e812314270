#pragma once
// "Backup::Folder Structures": which folder names the archive keeps, and empty folders.
#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigFolderPage : public COptionPage {
 public:
  CConfigFolderPage(int writeProfile, int builtInDefaults);

  int m_nFolderNames;  // 0 none, 1 all, 2 relative
  int m_bIncludeEmptyFolders;

  // Empty folders can be kept only with folder names.
  bool OffersEmptyFolders() const { return m_nFolderNames != 0; }
  // A click on one of the folder-name choices.
  void OnFolderNamesChosen();

  void OnInitDialog() override;
  platform::BOOL OnOK() override;
};

}  // namespace harrowg9
