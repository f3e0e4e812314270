#pragma once
// What the task wizard's headless tests share: a new job with its option pages, folders under
// the test's own root, a scripted prompter, and a helper that runs one page in a sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "controls/my_sheet.h"
#include "controls/tests/sheet_test_support.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/wizards/task_destination_text.h"
#include "harrowg9/wizards/task_wizard_context.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/prompter.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {

class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetRegistryKey("Brindlecot");
    platform::SetProfileName("Harrowgleam\\9.00");
    folder_ = hgtest::MakeTempDir("wizard");
    for (const char* sub : {"scripts", "backups"}) std::filesystem::create_directories(folder_ + "/" + sub);
    SetProcessFolder(ProcessFolder::ScriptFolderPath, Windows("scripts"));
    SetProcessFolder(ProcessFolder::BackupFolderPath, Windows("backups"));
    job.Reset();
    job.CreatePages();
    job.m_nWizardWord = 1;
    job.m_nSourceKind = kSourceKindUnset;
    CurrentTaskWizardContext() = TaskWizardContext{};
  }

  // A path below the test's folder, in Windows form.
  std::string Windows(const std::string& relative) const {
    return platform::ToWindowsPath(folder_ + (relative.empty() ? "" : "/" + relative));
  }
  void MakeFile(const std::string& relative) const { std::ofstream(folder_ + "/" + relative) << "x"; }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(folder_ + "/" + relative); }

  // Shows the page in a sheet of its own, runs the steps, and cancels.
  void OnPage(CMyPage& page, const std::function<void(CMySheet&)>& steps) {
    CMySheet sheet(48315);
    sheet.AddPage(&page);
    ScopedScriptedWindows<CMySheet, ScriptedWizardWindow> windows(journal, [&](CMySheet& shown) { steps(shown); });
    sheet.DoModal();
    sheet.RemovePage(&page);
  }
  // Next on a page shown alone: 0 went on, -1 stayed.
  platform::LRESULT Next(CMyPage& page, const std::function<void()>& typed = {}) {
    platform::LRESULT answer = 0;
    OnPage(page, [&](CMySheet&) {
      if (typed) typed();
      answer = page.OnWizardNext();
    });
    return answer;
  }
  std::string LastQuestion() const {
    const auto asked = prompter->Asked();
    return asked.empty() ? std::string() : asked.back().summary;
  }

  CTaskJob job;
  TaskDestinationText destination;
  Journal journal;
  std::shared_ptr<platform::ScriptedPrompter> prompter = std::make_shared<platform::ScriptedPrompter>(
      [](const std::string& message) { ADD_FAILURE() << message; });
  platform::ScopedPrompter scopedPrompter{prompter};
  std::string folder_;
};

}  // namespace harrowg9
