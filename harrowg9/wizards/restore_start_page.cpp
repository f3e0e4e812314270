/*
 * Shows the task's sessions and lets the wizard go on only with a usable choice. FillSessionTree
 * builds the rows, and both Next and Finish pass through CheckChoice, which hands the row to
 * ApplyChoice to fill the shared record.
 */
#include "harrowg9/wizards/restore_start_page.h"

#include "controls/my_sheet.h"
#include "harrowg9/wizards/restore_wizard_messages.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kSelectItemText = 62;
constexpr int kSystemStateKind = 8;

}  // namespace

CExtractStartPage::CExtractStartPage(ExtractWizardData& data, const TaskScriptInfo* info,
                                     const CharrowgleamTreeView* tree, platform::HTREEITEM taskItem)
    : CMyPage(kRestoreStartTemplate), data_(data), info_(info), tree_(tree), taskItem_(taskItem) {}

// Without a task or tree the rows are empty and the choice is -1, so CheckChoice refuses.
void CExtractStartPage::FillSessionTree() {
  rows_ = info_ != nullptr && tree_ != nullptr ? ListRestoreSessions(*info_, data_.taskName, *tree_, taskItem_)
                                               : SessionRows{};
  m_nChosenRow = rows_.selected;
}

void CExtractStartPage::OnInitDialog() {
  FillSessionTree();
  CMyPage::OnInitDialog();
}

platform::BOOL CExtractStartPage::OnSetActive() {
  // Such a task ends the wizard on this page, so Finish must check the choice just as Next does.
  const bool finishOnly = info_ != nullptr && info_->sourceKind == kSystemStateKind && info_->codeLength == 0;
  if (CMySheet* sheet = GetSheet()) sheet->SetWizardButtons(finishOnly ? PSWIZB_FINISH : PSWIZB_NEXT);
  UpdateData(platform::FALSE);
  return platform::TRUE;
}

int CExtractStartPage::CheckChoice() {
  // Fetches the window's choice into m_nChosenRow before it is tested.
  UpdateData(platform::TRUE);
  if (m_nChosenRow < 0 || m_nChosenRow >= static_cast<int>(rows_.rows.size())) {
    ShowWizardMessage(PageOwner(*this), kSelectItemText, platform::MB_ICONSTOP);
    return 0;
  }
  return ApplyChoice(data_, rows_, m_nChosenRow, PageOwner(*this));
}

// -1 keeps the wizard on this page.
platform::LRESULT CExtractStartPage::OnWizardNext() { return CheckChoice() ? 0 : -1; }

platform::BOOL CExtractStartPage::OnWizardFinish() { return CheckChoice() ? platform::TRUE : platform::FALSE; }

}  // namespace harrowg9
