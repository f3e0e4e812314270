/*
 * Carries the overwrite rule and the ignore-errors flag to the wizard's record. The rule starts
 * from the record and the flag from the stored setting; changes made on the page reach the record
 * only on Next.
 */
#include "harrowg9/wizards/restore_overwrite_page.h"

#include "controls/my_sheet.h"
#include "harrowg9/wizards/restore_wizard_settings.h"

namespace harrowg9 {

CExtractWizardPage3::CExtractWizardPage3(ExtractWizardData& data) : CMyPage(kRestoreOverwriteTemplate), data_(data) {
  m_bIgnoreErrors = ReadRestoreIgnoreErrors();
  m_nOverwrite = data.overwriteRule;
}

void CExtractWizardPage3::OnInitDialog() {
  // Taken again because the record may have changed since construction.
  m_nOverwrite = data_.overwriteRule;
  CMyPage::OnInitDialog();
}

platform::BOOL CExtractWizardPage3::OnSetActive() {
  if (CMySheet* sheet = GetSheet()) sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  UpdateData(platform::FALSE);
  return platform::TRUE;
}

platform::LRESULT CExtractWizardPage3::OnWizardNext() {
  UpdateData(platform::TRUE);
  data_.overwriteRule = m_nOverwrite;
  data_.ignoreErrors = m_bIgnoreErrors;
  return 0;
}

}  // namespace harrowg9
