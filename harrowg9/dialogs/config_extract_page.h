#pragma once
// "Extract": the extraction settings the restore thread reads for each restore.
#include <string>

#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigExtractPage : public COptionPage {
 public:
  CConfigExtractPage(int writeProfile, int builtInDefaults);

  int m_bIgnoreLfn;  // never set together with m_bMangleLfn
  int m_bMangleLfn;
  int m_nOverwrite;  // 0 all, 1 none, 2 older files, 3 ask, 4 rename automatically
  int m_bRestorePaths;
  int m_bIgnoreError;
  std::string m_strRenameMask;  // %f the file name, %n the copy number
  int m_bKeepDamaged;
  int m_bAnsiNames;
  int m_bIgnoreVolume;
  int m_bHardDiskVolumes = 0;

  // The two long-name choices exclude each other.
  void SetMangleLfn(int on);
  void SetIgnoreLfn(int on);

  platform::BOOL OnOK() override;
};

}  // namespace harrowg9
