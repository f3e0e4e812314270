#pragma once
// The task wizard's format page: a ZIP file, the program's own backup file or plain copies.
#include "controls/my_page.h"

namespace harrowg9 {

class CTaskJob;

class CAddWizardPage00 : public CMyPage {
 public:
  static constexpr platform::UINT kTemplateId = 30368;

  explicit CAddWizardPage00(CTaskJob& job);

  void OnInitDialog() override;
  platform::BOOL OnSetActive() override;
  platform::LRESULT OnWizardNext() override;

  // The radio index, equal to the job's format value.
  int m_nFormat = 0;
  // A system-state job takes copies and offers no choice.
  bool m_bChoiceLocked = false;

 private:
  CTaskJob& job_;
};

}  // namespace harrowg9
