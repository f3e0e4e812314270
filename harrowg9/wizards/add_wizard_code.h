#pragma once
// The task wizard's code and comment page: an encryption code and a comment for the backup.
#include <cstddef>
#include <string>

#include "controls/my_page.h"

namespace harrowg9 {

class CTaskJob;

class CAddWizardPage2 : public CMyPage {
 public:
  static constexpr platform::UINT kTemplateId = 30380;
  static constexpr std::size_t kCodeLimit = 65;
  static constexpr std::size_t kCommentLimit = 5000;

  explicit CAddWizardPage2(CTaskJob& job);

  void OnInitDialog() override;
  platform::BOOL OnSetActive() override;
  platform::LRESULT OnWizardNext() override;

  // 0 No, 1 Yes for each pair of radios.
  int m_bEncrypt = 0;
  int m_bComment = 0;
  // The code edit starts empty: an empty code with Yes keeps the job's code.
  std::string m_strCode;
  std::string m_strComment;
  // A system-state job takes no comment.
  bool m_bCommentLocked = false;

 private:
  CTaskJob& job_;
};

}  // namespace harrowg9
