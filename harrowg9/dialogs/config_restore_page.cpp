#include "harrowg9/dialogs/config_restore_page.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigRestorePage::CConfigRestorePage(int writeProfile, int builtInDefaults)
    : COptionPage(30366, "Restore", writeProfile) {
  Bind({{&m_nOverwrite, kRestoreOverwrite},
        {&m_bIgnoreError, kRestoreIgnoreError},
        OptionBinding::SnapshotOnly(&m_bHardDiskVolumes)});
  LoadBoundValues(builtInDefaults);
  SnapshotValues();
}

std::optional<BoundValue> CConfigRestorePage::StoredValue(const OptionBinding& binding) const {
  // A value outside the page's choices (the store's default 3) is left as stored.
  if (binding.Binds(&m_nOverwrite) && !HasOverwriteChoice()) return std::nullopt;
  return COptionPage::StoredValue(binding);
}

BOOL CConfigRestorePage::OnOK() {
  // With no choice made the stored value stays; a missing choice is never stored as -1.
  if (!HasOverwriteChoice()) m_nOverwrite = SnapshotOf(m_nOverwrite);
  if (m_bWriteProfile) StoreBoundValues();
  return TRUE;
}

}  // namespace harrowg9
