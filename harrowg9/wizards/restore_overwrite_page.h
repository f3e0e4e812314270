#pragma once
// What the restore does with files that exist already, and whether errors skip a file.
#include "controls/my_page.h"
#include "harrowg9/runner/extract_wizard_data.h"

namespace harrowg9 {

inline constexpr platform::UINT kRestoreOverwriteTemplate = 30383;

class CExtractWizardPage3 : public CMyPage {
 public:
  explicit CExtractWizardPage3(ExtractWizardData& data);

  void OnInitDialog() override;
  platform::BOOL OnSetActive() override;
  platform::LRESULT OnWizardNext() override;

  int m_nOverwrite = 0;  // 0 overwrite all, 1 do not overwrite, 2 overwrite older files
  int m_bIgnoreErrors = 0;
  // "More Options" and its hint: only for backups on a remote server.
  bool MoreOptionsEnabled() const { return data_.remoteKind != 0; }

 private:
  ExtractWizardData& data_;
};

}  // namespace harrowg9
