#pragma once
// Backup jobs made in tests: a settings store and folders of their own, a task log, a scripted
// prompter, a progress window that records what it is told, and helpers for source trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "common/task_log.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/dialogs/settings_store.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/run_progress.h"
#include "harrowg9/tasks/task_job.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {

class RecordingProgress : public RunProgress {
 public:
  struct FileProgress {
    unsigned long fileNumber;
    int filePercent;
    int totalPercent;
  };

  int IsCancelled() override { return cancelled; }
  void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
  void SetCaption(const std::string& text) override { captions.push_back(text); }
  void SetTotalFiles(unsigned count) override { totals.push_back(count); }
  int StepFileCount(unsigned, const std::string& text) override {
    steppedTexts.push_back(text);
    return 0;
  }
  void SetFileProgress(unsigned long fileNumber, int filePercent, int totalPercent, const std::string&) override {
    fileProgress.push_back({fileNumber, filePercent, totalPercent});
  }
  platform::HWND GetSafeHwnd() const override { return 0; }
  void BringToForeground() override {}

  int cancelled = 0;
  std::vector<std::string> statusTexts;
  std::vector<std::string> captions;
  std::vector<unsigned> totals;
  std::vector<std::string> steppedTexts;
  std::vector<FileProgress> fileProgress;
};

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NameSettingsStore();
    platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kSettingsStoreKey);
    root_ = hgtest::MakeTempDir("backup");
    SetProcessFolder(ProcessFolder::LogFolderPath, platform::ToWindowsPath(root_ + "/logs"));
    std::filesystem::create_directories(root_ + "/logs");
    std::filesystem::create_directories(root_ + "/work");
    UnattendedFlag = 0;
    job_.Reset();
    job_.CreatePages();
    job_.m_run.workingFolder = Windows("work");
    job_.m_run.log = std::make_unique<CLog>(root_ + "/logs/task.log", 0, platform::FALSE);
    context_.progress = &progress_;
    job_.m_run.runContext = &context_;
  }
  void TearDown() override { platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kSettingsStoreKey); }

  // A file below the test's folder, made with its folders.
  std::string MakeFile(const std::string& relative, const std::string& bytes = "x") {
    const std::string path = root_ + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    hgtest::WriteFile(path, bytes);
    return Windows(relative);
  }
  std::string Windows(const std::string& relative) const {
    return platform::ToWindowsPath(root_ + (relative.empty() ? "" : "/" + relative));
  }
  std::string Posix(const std::string& relative) const { return root_ + "/" + relative; }

  // The sources as the job stores them: each in double quotes, one blank apart.
  void SetSources(const std::vector<std::string>& sources) {
    job_.m_strSources.clear();
    for (const std::string& source : sources) job_.m_strSources += "\"" + source + "\" ";
  }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    if (!std::filesystem::exists(root_ + "/logs/task.log")) return lines;
    std::istringstream text(hgtest::ReadFile(root_ + "/logs/task.log"));
    for (std::string line; std::getline(text, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }

  std::string root_;
  CTaskJob job_;
  RecordingProgress progress_;
  BackupRunContext context_;
  std::shared_ptr<platform::ScriptedPrompter> prompter_ = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scopedPrompter_{prompter_};
};

}  // namespace harrowg9
