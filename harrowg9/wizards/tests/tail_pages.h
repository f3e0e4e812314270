#pragma once
// The schedule and summary pages belong to the finish: in these tests plain pages that only set
// the wizard's buttons stand for them.
#include <memory>

#include "controls/my_sheet.h"
#include "harrowg9/wizards/task_wizard.h"

namespace harrowg9 {

class TailPage : public CMyPage {
 public:
  TailPage(platform::UINT templateId, platform::DWORD buttons) : CMyPage(templateId), buttons_(buttons) {}
  platform::BOOL OnSetActive() override {
    GetSheet()->SetWizardButtons(buttons_);
    return platform::TRUE;
  }

 private:
  platform::DWORD buttons_;
};

inline TaskWizardPageMakers TailMakers() {
  TaskWizardPageMakers makers;
  makers.schedule = [](CTaskJob&) { return std::make_unique<TailPage>(151, PSWIZB_BACK | PSWIZB_NEXT); };
  makers.summary = [](TaskDestinationText&, CTaskJob&, int, int) {
    return std::make_unique<TailPage>(17, PSWIZB_BACK | PSWIZB_FINISH);
  };
  return makers;
}

}  // namespace harrowg9
