#pragma once
// The restore wizard of a task run headless, as the sheet's buttons drive it: Next through the
// pages (the test's changes applied on the way), "&Restore", the wait for the run, then Finish.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "controls/tests/sheet_test_support.h"
#include "harrowg9/wizards/restore_wizard.h"
#include "harrowg9/wizards/tests/shared/restore_set_fixture.h"
#include "platform/kernel/tests/shared/queue_serving_wait.h"

namespace harrowg9::test {

class RestoreWizardDriverTest : public RestoreSetTest {
 protected:
  std::unique_ptr<RestoreWizard> Wizard(const std::string& task = "T") {
    auto info = ReadTaskScriptInfo(MakeTaskScriptPath(task));
    EXPECT_TRUE(info);
    return std::make_unique<RestoreWizard>(RestoreWizardContext{&tree_, tree_.GetSafeHwnd(), tree_.FindTaskItem(task)},
                                           std::move(info), MakeTaskScriptPath(task), task, nullptr);
  }

  int RunThrough(RestoreWizard& wizard, const std::function<void(CMyPage&)>& onPage) {
    harrowg9::Journal journal;
    ScopedScriptedWindows<CMySheet, ScriptedWizardWindow> windows(journal, [&](CMySheet& sheet) {
      while (sheet.GetActivePage()->TemplateId() != kRestoreStatusTemplate) {
        onPage(*sheet.GetActivePage());
        sheet.PressNext();
      }
      auto* status = static_cast<CExtractWizardPage5*>(sheet.GetActivePage());
      EXPECT_EQ(sheet.GetButtonText(PSWIZB_FINISH), "&Restore");
      sheet.PressFinish();
      ASSERT_TRUE(hgtest::WaitServingQueueUpTo([&] { return status->State() != kPageRunning; },
                                               std::chrono::seconds(120)));
      ASSERT_TRUE(hgtest::WaitServingQueueUpTo([&] { return tree_.BusyList().empty(); }, std::chrono::seconds(60)));
      if (status->State() == kPageDone) sheet.PressFinish();
    });
    return wizard.Run();
  }
};

}  // namespace harrowg9::test
