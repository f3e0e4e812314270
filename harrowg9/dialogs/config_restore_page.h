#pragma once
// "Restore": the overwrite and skip-on-error choices the restore wizard starts from.
#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigRestorePage : public COptionPage {
 public:
  CConfigRestorePage(int writeProfile, int builtInDefaults);

  // The page offers 0 overwrite all, 1 do not overwrite, 2 overwrite older files; the store's
  // default 3 (ask) lies outside, and then no choice shows.
  int m_nOverwrite;
  int m_bIgnoreError;
  int m_bHardDiskVolumes = 0;

  // Whether m_nOverwrite is one of the page's choices.
  bool HasOverwriteChoice() const { return m_nOverwrite >= 0 && m_nOverwrite <= 2; }

  platform::BOOL OnOK() override;

 private:
  std::optional<BoundValue> StoredValue(const OptionBinding& binding) const override;
};

}  // namespace harrowg9
