#pragma once
// The decryption code of an encrypted backup. With the task known, the code must be the one the
// task stores, letter for letter (the engine refuses any other); started on an archive file any
// code goes on to the restore.
#include <string>

#include "controls/my_page.h"
#include "harrowg9/runner/extract_wizard_data.h"
#include "harrowg9/tasks/task_script_info.h"

namespace harrowg9 {

inline constexpr platform::UINT kRestoreCodeTemplate = 30371;
inline constexpr std::size_t kMaxCodeLength = 65;

class CExtractWizardPage4 : public CMyPage {
 public:
  CExtractWizardPage4(ExtractWizardData& data, const TaskScriptInfo* info);

  platform::BOOL OnSetActive() override;
  platform::LRESULT OnWizardNext() override;
  platform::BOOL OnWizardFinish() override;

  std::string m_strCode;

 private:
  // Stores the code; false (516 shown) when the task's code differs.
  bool AcceptCode();

  ExtractWizardData& data_;
  const TaskScriptInfo* info_;
};

}  // namespace harrowg9
