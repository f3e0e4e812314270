#pragma once
// "Backup::Prepare Removable Media": what a backup does with the medium first.
#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigRemovableMedia : public COptionPage {
 public:
  CConfigRemovableMedia(int writeProfile, int builtInDefaults);

  // 0 ask before erasing, 1 do not erase, 2 erase; 3 (format) may stand in the store but is not
  // offered, and runs take it as "do not erase".
  int m_nMediaPrepare;

  // The choice a run acts on.
  int MediaPrepareAction() const { return m_nMediaPrepare == 3 ? 1 : m_nMediaPrepare; }

  platform::BOOL OnOK() override;
};

}  // namespace harrowg9
