/*
 * Copies the typed code into the wizard's record and decides whether the wizard may leave the
 * page. Next and Finish both go through AcceptCode, so the same check holds whichever button
 * OnSetActive offers.
 */
#include "harrowg9/wizards/restore_code_page.h"

#include "controls/my_sheet.h"
#include "harrowg9/wizards/restore_wizard_messages.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kWrongCodeText = 516;
constexpr int kSystemStateLocation = 8;

}  // namespace

CExtractWizardPage4::CExtractWizardPage4(ExtractWizardData& data, const TaskScriptInfo* info)
    : CMyPage(kRestoreCodeTemplate), data_(data), info_(info) {}

platform::BOOL CExtractWizardPage4::OnSetActive() {
  // For restore kind 8 this is the last page, so Finish takes the place of Next.
  if (CMySheet* sheet = GetSheet())
    sheet->SetWizardButtons(PSWIZB_BACK | (data_.restoreKind == kSystemStateLocation ? PSWIZB_FINISH : PSWIZB_NEXT));
  UpdateData(platform::FALSE);
  return platform::TRUE;
}

bool CExtractWizardPage4::AcceptCode() {
  UpdateData(platform::TRUE);
  // Cut before the code is stored and compared: of 70 typed characters the first 65 count.
  if (m_strCode.size() > kMaxCodeLength) m_strCode.resize(kMaxCodeLength);
  data_.decryptionCode = m_strCode;
  // Without a task, or with a task that has no code, there is nothing to compare with and even an
  // empty entry passes.
  if (info_ == nullptr || info_->codeLength == 0) return true;
  if (!m_strCode.empty() && m_strCode == info_->code) return true;
  ShowWizardMessage(PageOwner(*this), kWrongCodeText, platform::MB_ICONEXCLAMATION);
  return false;
}

platform::LRESULT CExtractWizardPage4::OnWizardNext() { return AcceptCode() ? 0 : -1; }

platform::BOOL CExtractWizardPage4::OnWizardFinish() { return AcceptCode() ? platform::TRUE : platform::FALSE; }

}  // namespace harrowg9
