#pragma once
// "Backup::Compression": the compression level and how the archive file is built, plus the
// values without a control that travel with the page between store, job and run.
#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigCompressPage : public COptionPage {
 public:
  CConfigCompressPage(int writeProfile, int builtInDefaults);

  int m_nCompressionLevel;  // 0..9
  int m_nTempFileMode;      // 0 in the destination, 1 in the temporary folder, 2 direct
  int m_bMultiVolume;
  int m_nRetry;
  int m_nRetryWait;
  int m_bUnlimitedSize;
  // Set by the task options sheet before the page is shown: the task writes to a disc or a
  // removable medium, where writing directly into the file is not offered.
  int m_bDiscOrRemovableTarget = 0;

  // Whether the view offers the direct-write choice.
  bool OffersDirectWrite() const { return !m_bDiscOrRemovableTarget; }

  void OnInitDialog() override;
  platform::BOOL OnOK() override;
};

}  // namespace harrowg9
